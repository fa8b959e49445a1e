// What the prism score reads of a context pack.
#include <gtest/gtest.h>

#include "findings/prism/prism_pack_facts.h"

namespace corv::analyzer::findings {
namespace {

// Fills a context pack by hand and checks the flat facts drawn from it: touched paths, signal and
// memory counts, authority labels and cache scope. The pack is built once and only its cache scope
// changes between cases, so the other facts must come out the same each time.
TEST(PrismPackFacts, FromAPack) {
    ContextPack pack;
    pack.structural.files = {{"src/a.ts"}};
    // The second edge has no target path, and so adds src/b.py alone to the touched files.
    pack.runtime.dispatch_edges = {{"src/cli.py", 3, "case_statement", "run", "src/app.py"}, {"src/b.py", 1}};
    pack.runtime.env_contracts = {{"TOKEN", {"src/env.ts", "src/a.ts"}}};
    pack.runtime.framework_hints = {{"entrypoint", "main", "src/main.py"}};
    pack.runtime.reachability = {{"src/a.ts::x"}};
    pack.memory.entries = {{.low_lexical_match = true}, {}};
    pack.authority.of(Authority::SemanticGuess).push_back("k");
    pack.authority.of(Authority::RepoVerified).push_back("k");
    pack.action.verification_gates = {"make test"};
    pack.risk.dirty_worktree = true;

    struct Case {
        SnapshotHealth health;
        std::string label;
    };
    // The scoped case carries a value that must not show up in its label.
    for (const Case& c : std::vector<Case>{{snapshot_health::Scoped{"57981fdbdacb"}, "scoped"},
                                           {snapshot_health::DirtyWorktree{}, "dirty_worktree"},
                                           {snapshot_health::Unknown{}, "unknown"}}) {
        pack.risk.cache_scope = c.health;
        const PrismPackFacts facts = prism_pack_facts(pack);
        EXPECT_EQ(facts.cache_scope, c.label);
        EXPECT_EQ(facts.touched_files, (std::vector<std::string>{"src/a.ts", "src/cli.py", "src/app.py", "src/b.py",
                                                                 "src/env.ts", "src/a.ts", "src/main.py"}));
        // Two dispatch edges and one each of environment contract, framework hint and reachability
        // make 5.
        EXPECT_EQ(facts.runtime_signal_count, 5u);
        EXPECT_EQ(facts.memory_entry_count, 2u);
        EXPECT_EQ(facts.low_lexical_memory_count, 1u);
        // The labels come out in a different order from the one in which the pack was filled.
        EXPECT_EQ(facts.authority_labels, (std::vector<std::string>{"repo_verified", "semantic_guess"}));
        EXPECT_EQ(facts.verification_gates, std::vector<std::string>{"make test"});
        EXPECT_TRUE(facts.dirty_worktree);
        EXPECT_FALSE(facts.stale_snapshot);
    }
}

}  // namespace
}  // namespace corv::analyzer::findings
