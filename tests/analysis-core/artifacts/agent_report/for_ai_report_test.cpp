// The agent report: counts from sections and file records, the verdict
// rows, the health score and the coverage warning of projects without
// semantic languages, the section entries, and agent.json's exact layout.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "artifacts/agent_report/agent_json.h"
#include "artifacts/agent_report/for_ai_report.h"
#include "tests/support/golden.h"

namespace corv::analyzer {
namespace {

using reports::ReportSection;

// The language is set by hand and not derived from the path, so a test decides freely which
// languages the report sees.
snapshot::FileAnalysis record(std::string path, std::string language, std::uint64_t loc) {
    snapshot::FileAnalysis file;
    file.path = std::move(path);
    file.language = std::move(language);
    file.loc = loc;
    return file;
}

// Takes the report by value, so pinning the time changes a copy and the caller's report keeps its
// own. A fixed time makes the text comparable between runs. A failed conversion returns its
// message as text, which then shows up in the failing comparison.
std::string agent_json(ForAiReport report) {
    report.generated_at = "2026-01-02T03:04:05.000000000Z";
    Result<std::string> text = for_ai_report_to_json(report);
    return text ? *text : "error: " + render_display(text.error());
}

TEST(ForAiReport, EmptyProjectIsHealthyWithFullScore) {
    ReportSection root;
    root.root = "/work/empty";
    const ForAiReport report = build_for_ai_report("/work/empty", {root}, {}, snapshot::Snapshot{});
    // The JSON ends without a line break while the golden file has one, hence the added newline.
    EXPECT_EQ(agent_json(report) + "\n", testing::read_golden("agent_empty.json"));
    // Looks at the report itself, whose time the helper did not replace, so this tests the value
    // the builder set.
    EXPECT_NE(report.generated_at, "unknown");
}

// With no file records the totals must come from the sections: 4 + 3 + 0 = 7 files and 40 + 30 + 0
// = 70 lines. The empty record list must not raise the coverage warning either.
TEST(ForAiReport, SectionsButNoFileRecordsCountFromSections) {
    ReportSection a;
    a.root = "web";
    a.files_analyzed = 4;
    a.total_loc = 40;
    a.ranked_dups.resize(2);
    a.unused_handlers = {{.name = "x", .implementation_name = std::nullopt, .locations = {},
                          .confidence = reports::GapConfidence::High, .string_literal_matches = {}}};
    ReportSection b;
    b.root = "my app";
    b.files_analyzed = 3;
    b.total_loc = 30;
    // Just this section has a graph, and its node sizes add up to 11 + 5 = 16, deliberately
    // different from the section's total_loc of 30, so the expected entry shows which source was
    // used.
    b.graph = reports::GraphData{};
    b.graph->nodes.resize(2);
    b.graph->nodes[0].loc = 11;
    b.graph->nodes[1].loc = 5;
    ReportSection c;
    const ForAiReport report = build_for_ai_report(".", {a, b, c}, {}, snapshot::Snapshot{});
    EXPECT_EQ(report.summary.files_analyzed, 7u);
    EXPECT_EQ(report.summary.total_loc, 70u);
    EXPECT_EQ(report.summary.unused_high_confidence, 1u);
    EXPECT_FALSE(report.summary.coverage_warning);
    ASSERT_EQ(report.sections.size(), 3u);
    // The 0 is the line count of a section without a graph, although its total_loc is 40. The 3 is
    // its number of findings: two ranked duplicates and one unused handler.
    EXPECT_EQ(report.sections[0], (ForAiSection{"section-0", "web", 4, 0, 3, "corv slice web --json"}));
    // The root contains a space, so it must be quoted in the slice command; the plain root web
    // above is not.
    EXPECT_EQ(report.sections[1], (ForAiSection{"section-1", "my app", 3, 16, 0, "corv slice 'my app' --json"}));
    // The third section has no root, yet it keeps its place and gets an id from its position.
    EXPECT_EQ(report.sections[2].id, "section-2");
}

TEST(ForAiReport, FileRecordsButNoSections) {
    std::vector<snapshot::FileAnalysis> files = {record("src/a.ts", "ts", 10), record("src/b.py", "py", 5)};
    // Three exports have 2, 1 and 0 parameters. That gives 3 indexed parameters but 2 functions
    // with parameters, since the export without any is not counted.
    files[0].exports.resize(3);
    files[0].exports[0].params.resize(2);
    files[0].exports[1].params.resize(1);
    const ForAiReport report = build_for_ai_report(".", {}, files, snapshot::Snapshot{});
    EXPECT_EQ(report.summary.files_analyzed, 2u);
    EXPECT_EQ(report.summary.total_loc, 15u);
    EXPECT_EQ(report.summary.indexed_params, 3u);
    EXPECT_EQ(report.summary.functions_with_params, 2u);
    EXPECT_TRUE(report.sections.empty());
    EXPECT_FALSE(report.summary.coverage_warning);
}

// Files were scanned, but none is in a language that counts as semantic. The report must say so
// beside the score, because a perfect score would otherwise look like a statement about the whole
// project.
TEST(ForAiReport, OnlyKotlinFilesRaiseTheCoverageWarning) {
    const std::vector<snapshot::FileAnalysis> files = {record("app/Main.kt", "kotlin", 400),
                                                       record("app/Util.java", "java", 100)};
    const ForAiReport report = build_for_ai_report(".", {}, files, snapshot::Snapshot{});
    const ForAiSummary& summary = report.summary;
    ASSERT_TRUE(summary.coverage_warning);
    EXPECT_EQ(summary.coverage_warning->kind, "no_semantic_code_languages");
    // The records list Kotlin first, and the warning names the languages in alphabetical order.
    EXPECT_EQ(summary.coverage_warning->parsed_languages, (std::vector<std::string>{"java", "kotlin"}));
    const std::string message =
        "Scanned 2 file(s); 0 semantic-code language(s) detected (parsed languages: [java, kotlin]). Health score is "
        "OK FOR PARSED SUBSET, NOT OK FOR REPO. Likely cause: unsupported language(s) such as Objective-C / Kotlin / "
        "Java / C++ / etc. Verify repository contents before trusting this health score.";
    EXPECT_EQ(summary.coverage_warning->message, message);
    EXPECT_EQ(summary.health_score, 100) << "the warning leaves the score as the findings give it";
    ASSERT_TRUE(summary.health_details);
    // The warning is entered among the certain findings, so count is 1 while the score stays at
    // 100.
    EXPECT_EQ(summary.health_details->certain.count, 1u);
    EXPECT_EQ(summary.health_details->certain.items,
              (std::vector<HealthDetailItem>{{"coverage_warning", "no_semantic_code_languages", std::nullopt}}));
    // The warning goes on a line of its own in front of the verdict and does not replace it.
    EXPECT_EQ(summary.priority, "COVERAGE_WARNING: " + message + "\nHEALTHY: No critical issues found. Good job!");
}

// Java was one of the languages that raised the warning in the test above, so the make record is
// what clears it here.
TEST(ForAiReport, OneSemanticLanguageIsEnough) {
    const std::vector<snapshot::FileAnalysis> files = {record("a.java", "java", 10), record("Makefile", "make", 3)};
    EXPECT_FALSE(build_for_ai_report(".", {}, files, snapshot::Snapshot{}).summary.coverage_warning);
}

// One input and its expected line. The name becomes part of the test's name, so it has to be
// unique and limited to letters, digits and underscores. Cases run as a Tauri project unless they
// say otherwise.
struct VerdictCase {
    std::string name;
    ForAiSummary summary;
    std::string verdict;
    bool tauri_project = true;
};

// The unused total is always four above the high-confidence count, so a verdict that prints the
// wrong one of the two is noticed: the missing case expects 1 + 4 = 5. With zeros passed in, 4
// unused handlers and 6 cross-language twins remain, and the healthy case shows that neither calls
// for a verdict alone.
ForAiSummary counts(std::uint64_t missing, std::uint64_t unregistered, std::uint64_t unused_high, std::uint64_t twins,
                    std::uint64_t parrots, std::uint64_t dead, std::uint64_t duplicates, std::uint64_t cycles) {
    ForAiSummary summary;
    summary.missing_handlers = missing;
    summary.unused_handlers = unused_high + 4;
    summary.unregistered_handlers = unregistered;
    summary.unused_high_confidence = unused_high;
    summary.twins_same_language = twins;
    summary.twins_cross_language = 6;
    summary.twins_dead_parrots = parrots;
    summary.dead_exports = dead;
    summary.duplicate_exports = duplicates;
    summary.circular_imports = cycles;
    return summary;
}

class Verdict : public ::testing::TestWithParam<VerdictCase> {};

// The rows are tested in their order of precedence, and a row can win just when those above it do
// not hold.
TEST_P(Verdict, FirstRowThatHoldsWins) {
    EXPECT_EQ(verdict_line(GetParam().summary, GetParam().tauri_project), GetParam().verdict);
}

// In the rows from missing down to duplicates, with the one non-Tauri case aside, the counts of
// later rows are nonzero as well. That is what tests the order: for twins, parrots, dead exports,
// duplicates and cycles all hold too, and the twins line must still win. When adding a row, give
// its case nonzero counts for the rows below it.
INSTANTIATE_TEST_SUITE_P(
    Rows, Verdict,
    ::testing::Values(
        VerdictCase{"missing", counts(1, 1, 1, 1, 1, 40, 1, 1),
                    "CRITICAL: Fix 1 missing handlers first (runtime errors at invoke). Then 5 unused handlers (tech "
                    "debt)."},
        // Outside a Tauri project no handler row applies.
        VerdictCase{"missing_without_tauri", counts(1, 1, 3, 0, 0, 0, 0, 0),
                    "CLEANUP: 3 unused handlers (high confidence) can be safely removed. 0 dead exports, 0 duplicate "
                    "exports.",
                    false},
        VerdictCase{"unregistered", counts(0, 2, 1, 1, 1, 1, 1, 1),
                    "WARNING: 2 handlers defined but not registered in generate_handler![]. They won't work at "
                    "runtime."},
        VerdictCase{"unused_high", counts(0, 0, 3, 1, 1, 7, 8, 1),
                    "CLEANUP: 3 unused handlers (high confidence) can be safely removed. 7 dead exports, 8 duplicate "
                    "exports."},
        VerdictCase{"twins", counts(0, 0, 0, 2, 5, 1, 1, 1),
                    "TECH DEBT: 2 same-language twins (consolidate duplicates). 5 dead parrots (0 imports). 6 "
                    "cross-lang pairs (likely OK)."},
        VerdictCase{"parrots", counts(0, 0, 0, 0, 5, 1, 1, 1),
                    "TECH DEBT: 5 dead parrots (exports with 0 imports). Consider removing unused code."},
        VerdictCase{"dead", counts(0, 0, 0, 0, 0, 9, 2, 1), "TECH DEBT: 9 dead exports (unused). 2 duplicate exports across files."},
        VerdictCase{"duplicates", counts(0, 0, 0, 0, 0, 0, 2, 1),
                    "TECH DEBT: 2 duplicate exports across files. Consider consolidating to reduce confusion."},
        VerdictCase{"cycles", counts(0, 0, 0, 0, 0, 0, 0, 3),
                    "TECH DEBT: 3 circular import cycles. Consider refactoring to break cycles."},
        VerdictCase{"healthy", counts(0, 0, 0, 0, 0, 0, 0, 0), "HEALTHY: No critical issues found. Good job!"}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return info.param.name; });

// High confidence means exactly that level. The handler marked Certain is counted among the unused
// ones, but it does not reach the high-confidence count, and so the verdict remains healthy.
TEST(ForAiReport, CertainUnusedHandlersAreNotHighConfidence) {
    ReportSection section;
    section.unused_handlers = {{.name = "x", .implementation_name = std::nullopt, .locations = {},
                                .confidence = reports::GapConfidence::Certain, .string_literal_matches = {}}};
    const ForAiReport report = build_for_ai_report(".", {section}, {}, snapshot::Snapshot{});
    EXPECT_EQ(report.summary.unused_handlers, 1u);
    EXPECT_EQ(report.summary.unused_high_confidence, 0u);
    EXPECT_EQ(report.summary.priority, "HEALTHY: No critical issues found. Good job!");
}

TEST(ForAiReport, TwinGroupsByLanguageClass) {
    // Makes one group of the same name from pairs of path and kind. The groups below set no
    // language, so their class can follow just from the paths and kinds.
    const auto twin = [](std::vector<std::pair<std::string, std::string>> places) {
        reports::ExactTwin group;
        group.name = "Thing";
        for (auto& [path, kind] : places) {
            reports::TwinLocation location;
            location.file_path = path;
            location.kind = kind;
            group.locations.push_back(location);
        }
        return group;
    };
    ReportSection section;
    section.twins = reports::TwinsData{};
    // Three groups, of which two are counted: two TypeScript functions are same-language twins, a
    // TypeScript and a Rust function are cross-language twins, and a function beside a class
    // counts as neither, even though both files are TypeScript.
    section.twins->exact_twins = {twin({{"a.ts", "function"}, {"b.ts", "function"}}),
                                  twin({{"a.ts", "function"}, {"b.rs", "function"}}),
                                  twin({{"a.ts", "function"}, {"b.ts", "class"}})};
    const ForAiReport report = build_for_ai_report(".", {section}, {}, snapshot::Snapshot{});
    EXPECT_EQ(report.summary.twins_same_language, 1u);
    EXPECT_EQ(report.summary.twins_cross_language, 1u);
}

// Absent values are written in two ways, and readers of agent.json depend on which: a quick win
// without a trace command has an explicit null, while other absent members, such as open_url and
// canonical_line, are left out entirely.
TEST(AgentJson, OptionalMembersLeftOutOrNull) {
    ForAiReport report;
    report.summary.normalized_density = 0.5;
    report.summary.priority = "line one\nline two";
    report.quick_wins = {QuickWin{.priority = 1, .kind = "circular_import", .action = "a", .target = "t",
                                  .location = "l", .impact = "i", .why = "w", .fix_hint = "f", .complexity = "medium",
                                  .trace_cmd = std::nullopt, .open_url = std::nullopt}};
    // The two duplicates differ in canonical_line: one has none, the other has 0. Zero is a value
    // and must be written, so the writer has to test for presence and not for a nonzero number.
    report.bundle.duplicates = {{"n", "c.ts", std::nullopt, 3, "same_package", 2}, {"m", "d.ts", 0, 3, "same_package", 2}};
    report.bundle.dead_exports = {{"s", "f.ts", std::nullopt, "high", "r"}};
    const std::string text = agent_json(report);
    EXPECT_TRUE(text.starts_with("{\n  \"project\": "));
    // The text ends right after the closing brace; whoever needs a final line break has to add it.
    EXPECT_FALSE(text.ends_with("\n"));
    EXPECT_NE(text.find("\"priority\": \"line one\\nline two\""), std::string::npos);
    // The line break directly after the number, without a comma, shows that the density is the
    // last member of the summary when the optional ones are absent.
    EXPECT_NE(text.find("\"normalized_density\": 0.5\n"), std::string::npos);
    EXPECT_EQ(text.find("health_details"), std::string::npos);
    EXPECT_EQ(text.find("coverage_warning"), std::string::npos);
    // Matching up to the closing brace proves that trace_cmd is the last member here, with no
    // comma left behind by the omitted open_url.
    EXPECT_NE(text.find("\"complexity\": \"medium\",\n      \"trace_cmd\": null\n    }"), std::string::npos);
    EXPECT_EQ(text.find("open_url"), std::string::npos);
    EXPECT_NE(text.find("\"canonical\": \"c.ts\",\n        \"score\": 3"), std::string::npos);
    EXPECT_NE(text.find("\"canonical\": \"d.ts\",\n        \"canonical_line\": 0,"), std::string::npos);
    EXPECT_NE(text.find("\"file\": \"f.ts\",\n        \"confidence\""), std::string::npos);
    // Empty lint lists and an absent dist report leave no member behind, not even an empty one.
    EXPECT_EQ(text.find("ts_lint"), std::string::npos);
    EXPECT_EQ(text.find("\"dist\""), std::string::npos);
}

TEST(AgentJson, HealthGroupsAndDensity) {
    ForAiReport report;
    // The three groups cover the cases of a penalty and its items: a whole number with two items,
    // infinity with none, and a fraction with a count of 2 but no items.
    report.summary.health_details = HealthDetails{
        {1, 3.0, {{"coverage_warning", "no_semantic_code_languages", std::nullopt}, {"k", "t", "a.ts:3"}}},
        {0, std::numeric_limits<double>::infinity(), {}},
        {2, 2.5, {}}};
    // JSON has no form for NaN or infinity, so both must be written as null to keep the text
    // parsable.
    report.summary.normalized_density = std::nan("");
    const std::string text = agent_json(report);
    // A whole penalty keeps its decimal part, 3.0 and not 3. The first item has no location and
    // leaves that member out; the second has one and writes it.
    EXPECT_NE(text.find("\"certain\": {\n        \"count\": 1,\n        \"penalty\": 3.0,\n        \"items\": [\n"
                        "          {\n            \"kind\": \"coverage_warning\",\n"
                        "            \"target\": \"no_semantic_code_languages\"\n          },\n"
                        "          {\n            \"kind\": \"k\",\n            \"target\": \"t\",\n"
                        "            \"location\": \"a.ts:3\"\n          }\n        ]\n      },"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"high\": {\n        \"count\": 0,\n        \"penalty\": null\n      },"), std::string::npos);
    // The items member disappears when the list is empty, even though the count is 2, so a reader
    // must not expect items from the count.
    EXPECT_NE(text.find("\"smell\": {\n        \"count\": 2,\n        \"penalty\": 2.5\n      }"), std::string::npos);
    EXPECT_NE(text.find("\"normalized_density\": null"), std::string::npos);
}

}  // namespace
}  // namespace corv::analyzer
