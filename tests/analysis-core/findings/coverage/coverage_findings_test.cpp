// Coverage gaps and the structural coverage report on hand-built snapshots,
// and their text blocks and three JSON shapes against golden files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "findings/coverage/coverage_gaps.h"
#include "findings/coverage/coverage_printer.h"
#include "findings/coverage/test_coverage_report.h"
#include "tests/support/golden.h"

namespace corv::analyzer::findings {
namespace {

using snapshot::FileAnalysis;

using corv::testing::read_golden;

// Builds one import record. An empty name list stands for an import of the whole module, and
// without a resolved path the entry still counts as local, as the two "./x" imports in the sample
// do.
snapshot::ImportEntry import_of(std::string source, std::vector<std::string> names,
                                std::optional<std::string> resolved = std::nullopt,
                                snapshot::ImportResolution resolution = snapshot::ImportResolution::Local) {
    snapshot::ImportEntry entry;
    entry.source = std::move(source);
    entry.resolved_path = std::move(resolved);
    entry.resolution = resolution;
    for (std::string& name : names) {
        snapshot::ImportSymbol symbol;
        // The flag has to be read before the next line, which may move the name away. A default
        // import gets the local name "Local", so code under test must go by the flag to report it
        // as "default".
        symbol.is_default = name == "default";
        symbol.name = name == "default" ? "Local" : std::move(name);
        entry.symbols.push_back(std::move(symbol));
    }
    return entry;
}

FileAnalysis code_file(std::string path, std::vector<snapshot::ImportEntry> imports = {},
                       std::vector<std::string> exports = {}, std::string kind = "code") {
    FileAnalysis file;
    file.path = std::move(path);
    file.kind = std::move(kind);
    // Reads the kind back from the record because the parameter has just been moved from. The test
    // flag follows from the kind, so the two can't disagree in these samples.
    file.is_test = file.kind == "test";
    file.imports = std::move(imports);
    std::uint64_t line = 1;
    for (std::string& name : exports) {
        snapshot::ExportSymbol symbol;
        symbol.name = std::move(name);
        symbol.line = line++;
        file.exports.push_back(std::move(symbol));
    }
    return file;
}

// Builds a bridge whose handler is said to exist in either case. Leaving out the handler record
// keeps that claim but gives no place for it, which is how "orphan" comes to have an unknown
// location.
snapshot::CommandBridge bridge(std::string name, std::size_t calls, bool with_handler_record) {
    snapshot::CommandBridge b;
    b.name = std::move(name);
    for (std::size_t c = 0; c < calls; ++c) b.frontend_calls.emplace_back("src/ui" + std::to_string(c) + ".ts", 3);
    b.has_handler = true;
    b.is_called = calls > 0;
    if (with_handler_record) b.backend_handler = snapshot::LocationPair{"src-tauri/src/cmd.rs", 10};
    return b;
}

// The snapshot shared by the gap, report and printer tests. The golden files are rendered from it,
// so a change here also changes their expected text, the gap list and the counts.
snapshot::Snapshot sample_snapshot() {
    snapshot::Snapshot s;
    s.files = {
        code_file("src/a.ts", {}, {"alpha", "beta", "gamma"}),
        code_file("src/b.ts", {import_of("./a", {"alpha", "missing"}, "src/a.ts")}),
        code_file("src/c.ts", {import_of("./a", {"alpha", "default"}, "src/a.ts"),
                               import_of("react", {"useState"}, std::nullopt, snapshot::ImportResolution::Unknown)}),
        code_file("src/d.ts", {import_of("./a", {"default"}, "src/a.ts")}),
        code_file("src/a.test.ts",
                  {import_of("./a", {"beta", "typo"}, "src/a.ts"), import_of("./x", {"handle_event"}),
                   import_of("./x", {"fooCommand"})},
                  {}, "test"),
        code_file("src/whole.spec.ts", {import_of("../cmd", {}, "src-tauri/src/cmd.rs")}, {}, "test"),
        code_file("README.md", {}, {"ignored"}, "doc"),
    };
    // Added last so that back() below reaches this record when the handler is attached to it.
    s.files.push_back(code_file("src-tauri/src/cmd.rs", {}, {"save", "load"}));
    snapshot::CommandRef handler;
    handler.name = "save";
    handler.line = 10;
    s.files.back().command_handlers.push_back(handler);
    // Two bridges share the name "load", one called once and one not called at all. The gap list
    // names "load" once, while the report has room for a handler that tests reach and the frontend
    // does not.
    s.command_bridges = {bridge("save", 2, true), bridge("load", 1, true), bridge("orphan", 1, false),
                         bridge("load", 0, true)};
    // The second call of "save" moves from src/ui1.ts to src/other.ts, so its callers don't follow
    // the generated names.
    s.command_bridges[0].frontend_calls[1].first = "src/other.ts";
    snapshot::EventBridge event;
    event.name = "saved";
    // Four emitters, one more than the gap's context lists, so the cut after the third can be
    // seen.
    event.emits = {{"src/e1.ts", 4, "emit"}, {"src/e2.ts", 5, "emit"}, {"src/e3.ts", 6, "emit"}, {"src/e4.ts", 7, "emit"}};
    s.event_bridges = {event};
    return s;
}

TEST(CoverageGaps, FindsEveryKindSortedBySeverityThenTarget) {
    const std::vector<CoverageGap> gaps = find_coverage_gaps(sample_snapshot());
    std::vector<std::pair<std::string, CoverageGapKind>> found;
    for (const CoverageGap& gap : gaps) found.emplace_back(gap.target, gap.kind);
    // The handlers "save" and "load" are gaps here although src/whole.spec.ts imports their module
    // whole. The coverage report counts that same import as cover, so the two results follow
    // different rules. Inside a severity the targets are in byte order, as with "alpha" before
    // "default".
    const std::vector<std::pair<std::string, CoverageGapKind>> expected = {
        {"load", CoverageGapKind::HandlerWithoutTest},  {"orphan", CoverageGapKind::HandlerWithoutTest},
        {"save", CoverageGapKind::HandlerWithoutTest},  {"saved", CoverageGapKind::EventWithoutTest},
        {"alpha", CoverageGapKind::ExportWithoutTest},  {"default", CoverageGapKind::ExportWithoutTest},
        {"fooCommand", CoverageGapKind::TestedButUnused}, {"handle_event", CoverageGapKind::TestedButUnused},
    };
    EXPECT_EQ(found, expected);
    // Index 1 is "orphan", the bridge built without a handler record.
    EXPECT_EQ(gaps[1].location, "unknown");
    EXPECT_EQ(gaps[3].context, "Emitted from: src/e1.ts, src/e2.ts, src/e3.ts");
}

TEST(CoverageGaps, EmptySnapshotHasNone) { EXPECT_TRUE(find_coverage_gaps(snapshot::Snapshot{}).empty()); }

TEST(TestCoverageReport, CountsOnlyExportsAndHandlers) {
    const TestCoverageReport report = build_test_coverage_report(sample_snapshot());
    EXPECT_EQ(report.test_file_count, 2U);
    // The five are a.ts to d.ts and cmd.rs. README.md has the kind "doc", so neither the file nor
    // its export "ignored" is counted.
    EXPECT_EQ(report.prod_file_count, 5U);
    // Exports: alpha, beta, gamma, save, load; covered: beta, save, load (a
    // whole-module import); the unknown name "typo" does not count.
    EXPECT_FLOAT_EQ(report.coverage_percent, 60.0F);
    // Four bridges give three entries. The size is asserted first because the lines below index
    // into the list.
    ASSERT_EQ(report.handlers.size(), 3U);
    EXPECT_EQ(report.handlers[0].coverage_status, CoverageStatus::FullyCovered);
    EXPECT_EQ(report.handlers[2].coverage_status, CoverageStatus::TestOnly);
    // The two are alpha, which production code imports but tests do not, and gamma, which nothing
    // imports.
    EXPECT_EQ(report.exports_without_tests.size(), 2U);
}

TEST(TestCoverageReport, NoExportsGiveZero) {
    snapshot::Snapshot s;
    // A lone test file leaves no production exports, so the percentage would be zero divided by
    // zero; the report must give 0 instead.
    s.files = {code_file("src/a.test.ts", {import_of("./a", {"x"}, "src/a.ts")}, {}, "test")};
    EXPECT_EQ(build_test_coverage_report(s).coverage_percent, 0.0F);
}

TEST(CoveragePrinter, MatchesGoldenFiles) {
    const snapshot::Snapshot s = sample_snapshot();
    const std::vector<CoverageGap> gaps = find_coverage_gaps(s);
    const TestCoverageReport report = build_test_coverage_report(s);
    EXPECT_EQ(render_test_coverage_text(report) + "\n" + render_coverage_gaps_text(gaps),
              read_golden("coverage_report.txt"));
    // The golden files end with a line break and the JSON text does not, so one is added before
    // comparing.
    EXPECT_EQ(*test_coverage_json(report) + "\n", read_golden("coverage_tests.json"));
    EXPECT_EQ(*coverage_gaps_json(gaps) + "\n", read_golden("coverage_gaps.json"));
    EXPECT_EQ(*coverage_combined_json(gaps, report) + "\n", read_golden("coverage_combined.json"));
    EXPECT_EQ(render_coverage_gaps_text({}), "[OK] No coverage gaps found - all production code is tested!\n");
    EXPECT_EQ(*coverage_gaps_json({}), "[]");
}

TEST(CoveragePrinter, LongSectionsShowAMoreLine) {
    std::vector<CoverageGap> gaps;
    // Twelve handlers pass the section limit of ten, and six exports pass their limit of five,
    // leaving 2 and 1 for the closing lines.
    for (int g = 0; g < 12; ++g) {
        gaps.push_back({CoverageGapKind::HandlerWithoutTest, "h" + std::to_string(g), "x:1", CoverageSeverity::Critical,
                        "r", std::nullopt, {}});
    }
    for (int g = 0; g < 6; ++g) {
        gaps.push_back({CoverageGapKind::ExportWithoutTest, "e" + std::to_string(g), "y", CoverageSeverity::Medium, "r",
                        std::nullopt, {}});
    }
    const std::string text = render_coverage_gaps_text(gaps);
    // The tenth line shown is h9, so the printer keeps the order it is given; byte order would put
    // h10 and h11 early and end at h7.
    EXPECT_NE(text.find("  [!!] h9 (x:1)\n       r\n  ... and 2 more\n\n"), std::string::npos);
    // Export gaps are printed without the reason line that handlers get, and the summary counts
    // all 12 handlers, not the ten shown.
    EXPECT_NE(text.find("  [?] e4 (y)\n  ... and 1 more\n\nSummary: 12 handlers, 0 events"), std::string::npos);
}

}  // namespace
}  // namespace corv::analyzer::findings
