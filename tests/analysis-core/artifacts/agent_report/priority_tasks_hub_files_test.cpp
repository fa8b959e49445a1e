// Priority tasks (risk and verify command by kind, the first ten quick wins)
// and hub files (importers weigh three, exports and command sites two).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "artifacts/agent_report/hub_files.h"
#include "artifacts/agent_report/priority_tasks.h"

namespace corv::analyzer {
namespace {

// The trace command is an input, the risk and verify command are the expected output. All other
// fields of the quick win are fixed in the test body.
struct TaskCase {
    std::string kind;
    std::optional<std::string> trace_cmd;
    std::string risk;
    std::string verify_cmd;
};

class PriorityTasks : public ::testing::TestWithParam<TaskCase> {};

TEST_P(PriorityTasks, RiskAndVerifyCommandByKind) {
    // The target contains a space, so any command built from it must quote it. The complexity,
    // action, impact and link are filled in too, although the task has no place for them.
    const QuickWin win{.priority = 4,
                       .kind = GetParam().kind,
                       .action = "act",
                       .target = "my target",
                       .location = "a.ts:2",
                       .impact = "imp",
                       .why = "why",
                       .fix_hint = "fix",
                       .complexity = "easy",
                       .trace_cmd = GetParam().trace_cmd,
                       .open_url = "corvane://open?f=a.ts"};
    const std::vector<reports::PriorityTask> tasks = build_priority_tasks({win});
    ASSERT_EQ(tasks.size(), 1u);
    // Comparing the whole task also proves that priority, location, reason and hint are passed on
    // unchanged.
    const reports::PriorityTask expected{.priority = 4,
                                         .kind = GetParam().kind,
                                         .target = "my target",
                                         .location = "a.ts:2",
                                         .why = "why",
                                         .risk = GetParam().risk,
                                         .fix_hint = "fix",
                                         .verify_cmd = GetParam().verify_cmd};
    EXPECT_EQ(tasks[0], expected);
}

// The first five kinds build their verify command from the target, and their trace command x must
// not show up in it. A circular import has a fixed command without a target. An unknown kind gets
// medium risk and its own trace command, or the health command when it has none.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PriorityTasks,
    ::testing::Values(TaskCase{"missing_handler", "x", "high", "corv trace 'my target'"},
                      TaskCase{"unregistered_handler", "x", "high", "corv trace 'my target'"},
                      TaskCase{"unused_handler", "x", "low", "corv trace 'my target'"},
                      TaskCase{"dead_export", "x", "low", "corv query where-symbol 'my target'"},
                      TaskCase{"opaque_passthrough", "x", "medium", "corv query where-symbol 'my target'"},
                      TaskCase{"circular_import", std::nullopt, "medium", "corv cycles --explain"},
                      TaskCase{"other", "corv find x", "medium", "corv find x"},
                      TaskCase{"other", std::nullopt, "medium", "corv health"}));

TEST(PriorityTaskList, FirstTenOnly) {
    std::vector<QuickWin> wins(12);
    // Priorities run from 1 to 12, so the last task having 10 shows that the first ten were taken
    // in order and kept their numbers.
    for (std::size_t i = 0; i < wins.size(); ++i) wins[i].priority = static_cast<std::uint8_t>(i + 1);
    const std::vector<reports::PriorityTask> tasks = build_priority_tasks(wins);
    ASSERT_EQ(tasks.size(), 10u);
    EXPECT_EQ(tasks.back().priority, 10);
    EXPECT_TRUE(build_priority_tasks({}).empty());
}

// An empty string in imports stands for an import that did not resolve: it is added without a
// resolved path. The exports are blank entries, since the score depends just on how many there
// are.
snapshot::FileAnalysis hub_candidate(std::string path, std::vector<std::string> imports, std::size_t exports = 0) {
    snapshot::FileAnalysis file;
    file.path = std::move(path);
    file.loc = 7;
    for (std::string& target : imports) {
        snapshot::ImportEntry import;
        import.source = target;
        // The source was copied from target just before, which has to stay in that order because
        // this move leaves target without its text.
        if (!target.empty()) import.resolved_path = std::move(target);
        file.imports.push_back(import);
    }
    file.exports.resize(exports);
    return file;
}

// The graph's edges of the records' resolved imports.
std::vector<snapshot::GraphEdge> edges_of(const std::vector<snapshot::FileAnalysis>& files) {
    // An unresolved import gives no edge, and an import listed twice gives two. In the scoring
    // test a.ts therefore has two edges to core.ts, which lets the test check that importers are
    // counted as files and not as edges.
    std::vector<snapshot::GraphEdge> edges;
    for (const snapshot::FileAnalysis& file : files) {
        for (const snapshot::ImportEntry& import : file.imports) {
            if (import.resolved_path) edges.push_back({file.path, *import.resolved_path, "import"});
        }
    }
    return edges;
}

// The score is 3 per importing file, 2 per export, 2 per command site and 1 per import, and a hub
// needs at least 6. Imports count even when unresolved, which gives lonely.ts its first 2 points.
TEST(HubFiles, ScoreOfSixAndStableOrder) {
    std::vector<snapshot::FileAnalysis> files = {
        hub_candidate("lonely.ts", {"", ""}, 1),            // 2 + 2 = 4: never a hub
        hub_candidate("core.ts", {}),                       // imported twice: 6
        hub_candidate("a.ts", {"core.ts", "core.ts"}),      // 2: one importer of core.ts
        hub_candidate("b.ts", {"core.ts", "shared.ts"}, 2),  // 2 + 4 = 6
        hub_candidate("shared.ts", {}),                     // imported once: 3
    };
    files[4].command_calls.resize(2);  // 3 + 4 = 7
    const std::vector<reports::HubFile> hubs = build_hub_files(files, edges_of(files));
    ASSERT_EQ(hubs.size(), 3u);
    // shared.ts leads with 7. core.ts and b.ts tie at 6 and keep their input order; sorting by
    // path would put b.ts first.
    EXPECT_EQ(hubs[0].path, "shared.ts");
    EXPECT_EQ(hubs[1].path, "core.ts");
    EXPECT_EQ(hubs[2].path, "b.ts");
    // Two importers are expected, not three, because a.ts imports core.ts twice and counts once: 2
    // x 3 = 6.
    const reports::HubFile expected{.path = "core.ts",
                                    .loc = 7,
                                    .imports_count = 0,
                                    .exports_count = 0,
                                    .importers_count = 2,
                                    .commands_count = 0,
                                    .slice_cmd = "corv slice core.ts --json"};
    EXPECT_EQ(hubs[1], expected);
    EXPECT_TRUE(build_hub_files({}, {}).empty());
}

TEST(HubFiles, AtMostTenAndQuotedSliceCommand) {
    std::vector<snapshot::FileAnalysis> files;
    // Three exports give each file 3 x 2 = 6 points, just enough for a hub without any edges.
    // Twelve files qualify and ten are kept, with the equal scores leaving f0 in front.
    for (int i = 0; i < 12; ++i) files.push_back(hub_candidate("dir name/f" + std::to_string(i) + ".ts", {}, 3));
    const std::vector<reports::HubFile> hubs = build_hub_files(files, {});
    ASSERT_EQ(hubs.size(), 10u);
    EXPECT_EQ(hubs[0].slice_cmd, "corv slice 'dir name/f0.ts' --json");
}

}  // namespace
}  // namespace corv::analyzer
