// Pack assembly: term scores, the target selection without and
// with a scope, and a whole pack built as the artifacts writer asks for it.
#include "findings/context/pack_assembly.h"

#include <gtest/gtest.h>

#include "findings/context/task_pack_assembly.h"
#include "snapshot/new_file_analysis.h"
#include "tests/support/fixture_repo.h"

namespace corv::analyzer::findings {
namespace {

// All imported names go into a single import entry, which is added even when the list is empty, so
// a file built here has exactly one entry. Both lists come by value so that the names can be moved
// out of them.
snapshot::FileAnalysis file_with(const std::string& path, std::vector<std::string> exports,
                                 std::vector<std::string> imported) {
    snapshot::FileAnalysis file = new_file_analysis(path);
    for (std::string& name : exports) {
        file.exports.push_back(snapshot::ExportSymbol{
            .name = std::move(name), .kind = {}, .export_type = {}, .line = {}, .params = {}, .symbol_id = {}});
    }
    snapshot::ImportEntry entry;
    for (std::string& name : imported) {
        entry.symbols.push_back(snapshot::ImportSymbol{.name = std::move(name), .alias = std::nullopt});
    }
    file.imports.push_back(std::move(entry));
    return file;
}

TEST(PackAssembly, TermScores) {
    const snapshot::FileAnalysis file = file_with("src/login.ts", {"LoginForm", "logout"}, {"useLogin", "x"});
    // The path holds the term (5), "LoginForm" holds it in another letter case (3) and the
    // imported "useLogin" adds 1; "logout" and "x" add nothing.
    EXPECT_EQ(file_term_score(file, {"login"}), 5u + 3u + 1u);
    EXPECT_EQ(file_term_score(file, {"nothing"}), 0u);
}

TEST(PackAssembly, TaskTargets) {
    snapshot::Snapshot snapshot;
    snapshot.files = {file_with("src/login.ts", {}, {}), file_with("src/other.ts", {}, {"loginHelper"}),
                      file_with("src/form.ts", {"LoginForm"}, {})};
    // Path (5) before export (3); one imported name (1) stays below the bar.
    EXPECT_EQ(select_unscoped_targets({.task = "login"}, snapshot),
              (std::vector<std::string>{"src/login.ts", "src/form.ts"}));
    // Neither word occurs in a path or name of this snapshot, and no match gives an empty list,
    // not the whole snapshot.
    EXPECT_TRUE(select_unscoped_targets({.task = "a b"}, snapshot).empty());
    // A file asked for by name needs no task; the leading "./" is dropped to reach the stored
    // path.
    EXPECT_EQ(select_unscoped_targets({.file = "./src/form.ts"}, snapshot), (std::vector<std::string>{"src/form.ts"}));

    ScopeResolution resolution;
    resolution.matched = {"src/other.ts", "src/login.ts", "src/form.ts"};
    // Scores are 5, 3 and 1. The bar that kept src/other.ts out above does not hold inside a
    // scope, where the score sets the order and drops none of the matched files.
    EXPECT_EQ(rank_scoped_targets({.task = "login"}, snapshot, resolution),
              (std::vector<std::string>{"src/login.ts", "src/form.ts", "src/other.ts"}));
    // With no task to score by, the matched files come back in path order.
    EXPECT_EQ(rank_scoped_targets({}, snapshot, resolution),
              (std::vector<std::string>{"src/form.ts", "src/login.ts", "src/other.ts"}));
}

TEST(PackAssembly, ProjectBucketAndTaskHint) {
    EXPECT_EQ(resolve_context_project_path({.sorrel_project = "  bucket "}), "bucket");
    corv::testing::FixtureRepo repo(std::vector<corv::testing::FixtureFile>{{"src/a.ts", "export const a = 1;\n"}});
    const std::string name = std::filesystem::canonical(repo.path()).filename().string();
    // A bucket name of blanks counts as not given, so the name of the project directory is used.
    EXPECT_EQ(resolve_context_project_path({.project = repo.path().string(), .sorrel_project = "   "}), name);
    EXPECT_EQ(build_task_hint({.task = "t"}, true)->mode, "ranker_within_scope");
    EXPECT_EQ(build_task_hint({.task = "t"}, false)->mode, "legacy_set_cutting");
    EXPECT_FALSE(build_task_hint({}, false));
}

TEST(PackAssembly, WholeSnapshotPackWithoutTheOutsideTool) {
    corv::testing::FixtureRepo repo(std::vector<corv::testing::FixtureFile>{{"src/a.ts", "export const a = 1;\n"}});
    snapshot::Snapshot snapshot;
    snapshot.files = {new_file_analysis("src/a.ts")};
    auto built = build_context_pack({.json = true, .full = true}, repo.path().string(), snapshot);
    // Asserted, not just expected, because std::get below throws when the variant holds the error
    // text.
    ASSERT_TRUE(std::holds_alternative<ContextPack>(built));
    const ContextPack& pack = std::get<ContextPack>(built);
    EXPECT_FALSE(pack.scope);
    EXPECT_FALSE(pack.task);
    EXPECT_TRUE(pack.memory.entries.empty());
    EXPECT_EQ(pack.project.canonical_root, std::filesystem::canonical(repo.path()).string());

    // A scope that matches no file ends in an error text, not in an empty pack.
    auto scoped = build_context_pack({.scope = {"nope"}}, repo.path().string(), snapshot);
    EXPECT_TRUE(std::holds_alternative<std::string>(scoped));
}

}  // namespace
}  // namespace corv::analyzer::findings
