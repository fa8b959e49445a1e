// Resolving --scope selectors against a small snapshot and a scopes file:
// fingerprints, named scopes and their suggestions, globs that never cross
// "/", and the failures.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "findings/context/scope_resolution.h"
#include "snapshot/new_file_analysis.h"
#include "tests/support/fixture_repo.h"

namespace corv::analyzer::findings {
namespace {

using testing::FixtureRepo;

// Resolves selector lists against five fixed paths and checks either the scope that comes back or
// the exact failure text. The resolve helper wraps a selector list in a request and passes it on
// with the repo's path, from which named scopes are read. The answer is one of three things: a
// resolution, a message, or nothing when the request names a file. src/agents.ts sits beside
// src/agent/, and src/core/deep/ below src/core/, to catch matches that ignore path boundaries.
snapshot::Snapshot small_snapshot() {
    snapshot::Snapshot snapshot;
    for (const char* path : {"src/agent/run.ts", "src/agents.ts", "src/core/a.ts", "src/core/deep/b.ts", "lib/x.ts"}) {
        snapshot.files.push_back(new_file_analysis(path));
    }
    return snapshot;
}

std::variant<std::monostate, ScopeResolution, std::string> resolve(const FixtureRepo& repo,
                                                                   std::vector<std::string> selectors) {
    ContextOptions request;
    request.scope = std::move(selectors);
    return resolve_context_scope(request, repo.path(), small_snapshot());
}

TEST(ScopeResolution, Fingerprint) {
    // The value is pinned so that a change to the hash or its input shows up. Selector order is
    // part of the fingerprint.
    EXPECT_EQ(scope_fingerprint({"path:src/"}), "57981fdbdacb");
    EXPECT_NE(scope_fingerprint({"a", "b"}), scope_fingerprint({"b", "a"}));
}

TEST(ScopeResolution, MatchesAndCounts) {
    FixtureRepo repo(std::vector<testing::FixtureFile>{{".corvane/scopes.toml",
                       "[scopes.core]\nselectors = [\"path:src/core/\"]\n[scopes.agent]\nselectors = [\"path:src/agent\"]\n"
                       "[scopes.bad]\nselectors = [\"nokind\"]\n"}});
    struct Case {
        std::vector<std::string> selectors;
        std::uint64_t matched;
        std::size_t counts;
    };
    // src/agent must not take src/agents.ts. In the second row "./" is dropped and the backslash
    // read as "/", and "*" stops before deep/b.ts. "**" also matches no directory, so
    // src/agents.ts makes four. The last row intersects: core has two files, deep one, both one.
    // Counts per selector appear for two selectors, not for one.
    const std::vector<Case> cases = {
        {{"path:src/agent"}, 1, 0},
        {{"path:./src\\core/*.ts"}, 1, 0},
        {{"path:src/**/*.ts"}, 4, 0},
        {{"path:"}, 5, 0},
        {{"core", "path:src/core/deep"}, 1, 2},
    };
    for (const Case& c : cases) {
        auto result = resolve(repo, c.selectors);
        ASSERT_TRUE(std::holds_alternative<ScopeResolution>(result)) << c.selectors.front();
        const ContextPackScope& scope = std::get<ScopeResolution>(result).scope;
        EXPECT_EQ(scope.matched_files, c.matched) << c.selectors.front();
        EXPECT_EQ(scope.selector_match_counts.size(), c.counts) << c.selectors.front();
    }
    // Held by value, because the result it is taken from is a temporary that ends with this
    // statement.
    const ContextPackScope named = std::get<ScopeResolution>(resolve(repo, {"core"})).scope;
    EXPECT_EQ(named.named_resolved_from, "core");
    EXPECT_EQ(named.resolved_selectors, (std::vector<std::string>{"path:src/core/"}));
}

TEST(ScopeResolution, Failures) {
    FixtureRepo repo(std::vector<testing::FixtureFile>{{".corvane/scopes.toml",
                       "[scopes.core]\nselectors = [\"path:src/core/\"]\n[scopes.agent]\nselectors = [\"path:a\"]\n"
                       "[scopes.bad]\nselectors = [\"nokind\"]\n"}});
    const auto message = [&](std::vector<std::string> selectors) {
        auto result = resolve(repo, std::move(selectors));
        return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : std::string("<none>");
    };
    // The names are listed alphabetically, not in file order, and a near name earns a suggestion;
    // the next check shows a distant one gets none.
    EXPECT_EQ(message({"cor"}),
              "scope not found: 'cor' is not a known selector kind or named scope.\nSupported selector kinds: path:, "
              "tag:, import:, reach:\nAvailable named scopes: [agent, bad, core]\nDid you mean 'core'?");
    EXPECT_TRUE(message({"zzzzzzzz"}).ends_with("Available named scopes: [agent, bad, core]"));
    EXPECT_TRUE(message({"path:src/[a"}).starts_with("invalid glob pattern 'src/[a': "));
    EXPECT_EQ(message({"bad"}), "invalid selector 'nokind' in named scope 'bad'");
    EXPECT_EQ(message({"reach:nothing"}),
              "symbol not found in dispatch graph: 'nothing'. Run `corv find --mode where-symbol <name>` to verify.");
    FixtureRepo none(std::vector<testing::FixtureFile>{{"README.md", "x\n"}});
    ContextOptions request;
    // An upper-case kind is not recognised, so the text is looked up as a named scope.
    request.scope = {"PATH:src"};
    EXPECT_TRUE(std::get<std::string>(resolve_context_scope(request, none.path(), small_snapshot()))
                    .ends_with("No named scopes are configured. Use explicit selector syntax, e.g. `--scope path:core/` "
                               "or `--scope path:src/agent/`."));
    // With a file set, the same bad scope is no longer reported.
    request.file = "src/a.ts";
    EXPECT_TRUE(std::holds_alternative<std::monostate>(resolve_context_scope(request, none.path(), small_snapshot())));
}

}  // namespace
}  // namespace corv::analyzer::findings
