// Quick wins drawn from the finding lists and the lint summaries.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "findings/findings_payload/findings_tally.h"

namespace corv::analyzer::findings {
namespace {

// Makes the dead exports that the quick win tests rank. File, confidence and reason vary, as these
// decide whether a deletion is proposed, for which file and with what text; the symbol and line
// stay fixed.
DeadExport dead(std::string file, std::string confidence, std::string reason = "r") {
    return {.file = std::move(file), .symbol = "s", .line = 1, .confidence = std::move(confidence),
            .reason = std::move(reason), .open_url = std::nullopt, .is_test = false};
}

lint::LintFinding lint_finding(std::string file, std::string severity, std::string rule = "r/x") {
    return {.file = std::move(file), .line = 3, .column = 1, .rule = std::move(rule), .severity = std::move(severity),
            .message = "m", .suggestion = std::nullopt, .snippet = std::nullopt};
}

TEST(QuickWins, TenDeletionsCrowdOutEverythingElse) {
    FindingsReport report;
    // Each export has its own file, since several in one file would give a single win. Twelve
    // files against a limit of ten leave no room for the cycle, which comes after the deletions.
    for (int i = 0; i < 12; ++i) report.dead_parrots.push_back(dead(fmt::format("f{}.ts", i), "high"));
    report.cycles.push_back({.type = "breaking", .files = {"a", "b"}, .suggestion = "Break at: b -> a"});
    const std::vector<FindingsQuickWin> wins = quick_wins(report);
    ASSERT_EQ(wins.size(), 10U);
    for (const FindingsQuickWin& win : wins) EXPECT_EQ(win.action, "delete");
}

TEST(QuickWins, OnePerFileAndRuleInTableOrder) {
    FindingsReport report;
    // Of these four only the first gives a win: the second repeats its file, and neither
    // "very-high" nor "medium" counts as "high" here.
    report.dead_parrots = {dead("a.ts", "high", "first"), dead("a.ts", "high", "second"), dead("b.ts", "very-high"),
                           dead("c.ts", "medium")};
    // Only the second cycle's suggestion reaches the wins; the one without a suggestion adds none.
    report.cycles = {{.type = "breaking", .files = {"x"}, .suggestion = std::nullopt},
                     {.type = "breaking", .files = {"x", "y"}, .suggestion = "Break at: y -> x"}};
    report.duplicates = {{.symbol = "S", .files = {{"p", 1, std::nullopt}, {"q", 2, std::nullopt}}, .canonical = "p",
                          .severity = "high", .reason = std::nullopt}};
    report.barrel_chaos = {{"missing_barrel", {"src/utils"}, "no barrel"}};
    // Two equal findings in u.tsx give one win, yet the type-safety finding in the same file still
    // gets its own, so files are told apart within a kind of win and not across kinds.
    report.react_lint = {lint_finding("u.tsx", "high"), lint_finding("u.tsx", "high")};
    report.ts_lint = {lint_finding("u.tsx", "high"), lint_finding("v.ts", "medium")};
    const std::vector<FindingsQuickWin> wins = quick_wins(report);
    const std::vector<FindingsQuickWin> expected = {
        {"delete", "a.ts", "first", std::nullopt},
        {"break_cycle", "x", "Break at: y -> x", std::nullopt},
        {"consolidate", "p", "Consolidate 'S' from 2 files", std::nullopt},
        {"create_barrel", "src/utils/index.ts", "no barrel", std::nullopt},
        {"fix_race_condition", "u.tsx", "m (line 3)", std::nullopt},
        {"fix_type_safety", "u.tsx", "m (line 3)", std::nullopt},
    };
    EXPECT_EQ(wins, expected);
}

// The two findings in a.ts count as one affected file but as two issues, so the counts by severity
// and by rule each add up to three, not two.
TEST(LintSummary, CountsBySeverityRuleAndFile) {
    const LintSummary summary =
        summarize_lint({lint_finding("a.ts", "high", "r/1"), lint_finding("a.ts", "low", "r/2"),
                        lint_finding("b.ts", "high", "r/1")});
    EXPECT_EQ(summary.total_issues, 3U);
    EXPECT_EQ(summary.affected_files, 2U);
    EXPECT_EQ(summary.by_severity, (std::map<std::string, std::uint64_t>{{"high", 2}, {"low", 1}}));
    EXPECT_EQ(summary.by_rule, (std::map<std::string, std::uint64_t>{{"r/1", 2}, {"r/2", 1}}));
}

}  // namespace
}  // namespace corv::analyzer::findings
