// The handlers' shared predicates and labels.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/commands/handler_helpers.h"

namespace corv::cli {
namespace {

using analyzer::findings::Compilability;
using analyzer::findings::CycleClassification;
using analyzer::findings::DeadExport;

// Checks the handler helpers directly on small values built by hand, with no scan and no CLI run.
// `dead()` and `cycle()` fill in the fields that stay the same between rows, so a row shows only
// what matters to `audit_quick_wins()`. Whole lists are compared, so the order of entries counts;
// only the orphan list is sorted by path before its comparison.
TEST(HandlerHelpers, CyanCount) {
    EXPECT_EQ(cyan_count(0, false), "0");
    EXPECT_EQ(cyan_count(1234, true), "\x1b[96m1234\x1b[0m");
}

TEST(HandlerHelpers, EntryAndTestPaths) {
    for (std::string_view path : {"src/main.tsx", "app/__init__.py", "pages/_app.jsx", "main.ts"}) {
        EXPECT_TRUE(is_entry_file_path(path)) << path;
    }
    // Near misses: `main.ts` counts at the root but `src/Main.ts` does not, and the plain `.js`
    // and `.mjs` names stay out although `pages/_app.jsx` is in.
    for (std::string_view path : {"main.js", "index.js", "src/Main.ts", "src/index.mjs"}) {
        EXPECT_FALSE(is_entry_file_path(path)) << path;
    }
    for (std::string_view path : {"src/tests/a.ts", "test_utils.py", "pkg/test_io.py", "a/b.spec.tsx", "core_test.rs"}) {
        EXPECT_TRUE(is_orphan_test_path(path)) << path;
    }
    for (std::string_view path : {"src/testing/a.ts", "a.test.mjs", "fixtures/x.ts"}) {
        EXPECT_FALSE(is_orphan_test_path(path)) << path;
    }
}

TEST(HandlerHelpers, OrphanSelection) {
    snapshot::FileAnalysis record;
    record.path = "src/a.ts";
    record.loc = 12;
    // `src/b.ts` has an importer and drops out. `src/lib.rs` and the test file have none, yet are
    // left out while the flag is false. `src/ghost.ts` has no analysis record, so it is still
    // listed, with 0 lines.
    const CountByPath importers = {{"src/a.ts", 0}, {"src/lib.rs", 0}, {"src/tests/t.ts", 0}, {"src/b.ts", 1},
                                   {"src/ghost.ts", 0}};
    std::vector<OrphanFile> orphans = select_orphan_files(importers, {record}, false);
    // The expected list is in path order, and the test does not rely on the order the helper
    // returns.
    std::sort(orphans.begin(), orphans.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    EXPECT_EQ(orphans, (std::vector<OrphanFile>{{"src/a.ts", 12}, {"src/ghost.ts", 0}}));
    // With the flag true, one of the two paths held back above joins the list: 2 + 1 = 3.
    EXPECT_EQ(select_orphan_files(importers, {record}, true).size(), 3U);
}

DeadExport dead(std::string file, std::string confidence) {
    return {.file = std::move(file), .symbol = "s", .line = 1, .confidence = std::move(confidence), .reason = "",
            .open_url = std::nullopt, .is_test = false};
}

CycleClassification cycle(std::vector<std::string> nodes, Compilability compilability) {
    CycleClassification record;
    record.nodes = std::move(nodes);
    record.compilability = compilability;
    return record;
}

TEST(HandlerHelpers, AuditQuickWins) {
    // `src/a` has three "high" exports and gets a line, at ten lines of code each: 3 * 10 = 30.
    // `src/b` has four exports but only two rated exactly "high", and gets no line.
    const std::vector<DeadExport> dead_exports = {dead("src/a/1.ts", "high"),      dead("src/a/2.ts", "high"),
                                                  dead("src/a/3.ts", "high"),      dead("src/b/1.ts", "high"),
                                                  dead("src/b/2.ts", "high"),      dead("src/b/3.ts", "very-high"),
                                                  dead("src/b/4.ts", "very-high")};
    // The structural cycle is skipped, and a cycle without nodes is named `unknown`. `z.ts` is
    // breaking too but comes last and gets no line: the expected list ends after two cycles.
    const std::vector<CycleClassification> cycles = {
        cycle({"x.ts", "y.ts"}, Compilability::Breaking), cycle({"s.ts"}, Compilability::Structural),
        cycle({}, Compilability::Breaking), cycle({"z.ts"}, Compilability::Breaking)};
    EXPECT_EQ(audit_quick_wins(dead_exports, cycles),
              (std::vector<std::string>{"Clean `src/a`: remove 3 dead exports (~30 LOC)", "Break cycle in `x.ts`",
                                        "Break cycle in `unknown`"}));
}

TEST(HandlerHelpers, Hotspots) {
    // A path without an entry in the second map gets 0 there instead of being dropped.
    EXPECT_EQ(hotspot_entries({{"p", 3}}, {}), (std::vector<HotspotEntry>{{"p", 3, 0}}));
    EXPECT_EQ(hotspot_entries({{"p", 3}}, {{"p", 4}}), (std::vector<HotspotEntry>{{"p", 3, 4}}));
}

}  // namespace
}  // namespace corv::cli
