// The findings payload's JSON: member order, which members are left out when
// empty or absent, and the members written as null.
#include <gtest/gtest.h>

#include <string>

#include "findings/findings_payload/findings_json.h"
#include "findings/listed_entries.h"

namespace corv::analyzer::findings {
namespace {

// Holds the summary of a default report as it is written at the outermost level, spaces and line
// breaks included. The first test compares it as it stands with the summary written alone, and
// indented with the one inside the payload. A new summary member that is written even at zero must
// be added here, in its place.
constexpr std::string_view kEmptySummary = R"({
  "files": 0,
  "loc": 0,
  "health_score": 100,
  "dead_parrots": 0,
  "shadow_exports": 0,
  "duplicate_groups": 0,
  "cycles": {
    "breaking": 0,
    "structural": 0,
    "diamond": 0,
    "lazy": 0
  },
  "barrel_chaos": 0
})";

// Compares the whole text, so an optional member that shows up while empty, or a change in order,
// fails here.
TEST(FindingsJson, EmptyPayloadKeepsTheAlwaysMembersOnly) {
    FindingsReport report;
    report.generated_at = "2026-01-02T03:04:05.000000000Z";
    Result<std::string> text = findings_to_json(report);
    ASSERT_TRUE(text);
    std::string summary(kEmptySummary);
    std::string indented;
    // Each line break gets two more spaces, so "files" moves from two to four. The opening brace
    // needs none, as it follows the "summary" key on the same line.
    for (char c : summary) {
        indented += c;
        if (c == '\n') indented += "  ";
    }
    // The version is spelled out in this text, so the expectation has to move with the one the
    // writer puts out.
    EXPECT_EQ(*text, "{\n  \"corvane\": \"0.12.4\",\n  \"generated_at\": \"2026-01-02T03:04:05.000000000Z\",\n"
                     "  \"summary\": " + indented + ",\n  \"dead_parrots\": [],\n  \"cycles\": [],\n"
                     "  \"quick_wins\": [],\n  \"idiom_suppressed\": 0,\n  \"make_metadata_suppressed\": 0,\n"
                     "  \"shell_reachable_by_dispatch\": 0\n}");
    Result<std::string> alone = findings_summary_to_json(report.summary);
    ASSERT_TRUE(alone);
    EXPECT_EQ(*alone, summary);
}

// Absent values come out in two ways: a dead export's line and a quick win's saves_loc are written
// as null, while git_ref, open_url, a duplicate's reason and the line of a duplicate's file lose
// their key.
TEST(FindingsJson, NullsAndLeftOutKeys) {
    FindingsReport report;
    report.git_ref = "abc";
    report.dead_parrots.push_back({.file = "a.ts", .symbol = "x", .line = std::nullopt, .confidence = "high",
                                   .reason = "r", .open_url = std::nullopt, .is_test = false});
    report.duplicates.push_back({.symbol = "s", .files = {{"a.ts", std::nullopt, std::nullopt}, {"b.ts", 4, std::nullopt}},
                                 .canonical = "a.ts", .severity = "low", .reason = std::nullopt});
    report.quick_wins.push_back({"delete", "a.ts", "r", std::nullopt});
    Result<std::string> text = findings_to_json(report);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"git_ref\": \"abc\""), std::string::npos);
    // The member that follows is part of the search, which ties the null to the dead export and
    // not to some other line.
    EXPECT_NE(text->find("\"line\": null,\n      \"confidence\""), std::string::npos);
    // The brace right after the file shows that both optional members of the first location were
    // left out.
    EXPECT_NE(text->find("{\n          \"file\": \"a.ts\"\n        }"), std::string::npos);
    EXPECT_NE(text->find("\"file\": \"b.ts\",\n          \"line\": 4\n"), std::string::npos);
    EXPECT_NE(text->find("\"saves_loc\": null"), std::string::npos);
    // The dead export and the quick win both have a reason, so a null one could only come from the
    // duplicate.
    EXPECT_EQ(text->find("\"reason\": null"), std::string::npos);
    EXPECT_EQ(text->find("open_url"), std::string::npos);
}

TEST(FindingsJson, LintListsAndSummaryBlocksOnlyWithFindings) {
    FindingsReport report;
    report.ts_lint.push_back({.file = "a.ts", .line = 1, .column = 2, .rule = "ts/ignore", .severity = "high",
                              .message = "m", .suggestion = std::nullopt, .snippet = "// @ts-ignore"});
    TsLintSummary ts;
    ts.total_issues = 1;
    ts.by_severity = {{"high", 1}};
    ts.by_rule = {{"ts/ignore", 1}};
    ts.affected_files = 1;
    ts.prod_files_issues = 1;
    report.summary.ts_lint = ts;
    Result<std::string> text = findings_to_json(report);
    ASSERT_TRUE(text);
    // The list and the summary block share the key ts_lint. The opening brace picks out the block,
    // since the list is an array.
    EXPECT_NE(text->find("\"ts_lint\": {\n      \"total_issues\": 1,\n      \"by_severity\": {\n        \"high\": 1\n"
                         "      },\n      \"by_rule\": {\n        \"ts/ignore\": 1\n      },\n"
                         "      \"affected_files\": 1,\n      \"test_files_issues\": 0,\n      \"prod_files_issues\": 1\n"),
              std::string::npos);
    EXPECT_NE(text->find("\"snippet\": \"// @ts-ignore\""), std::string::npos);
    // Searching the whole text for the bare name covers the list and the summary block at once.
    EXPECT_EQ(text->find("react_lint"), std::string::npos);
    EXPECT_EQ(text->find("memory_lint"), std::string::npos);
}

// The dead parrots' text made ahead is placed as the payload would write it,
// for no, one and many parrots (a long list is written on several threads),
// and so is the text handed to a sink in pieces (a text of over a megabyte
// goes to it as it lies).
// The dead parrots a payload's text lists.
std::size_t entries_in(std::string_view text) {
    // Counts keys, which equals the number of dead parrots only while nothing else in the text has
    // a "symbol" key. Quotes inside values are escaped, so a value cannot match.
    std::size_t entries = 0;
    for (std::size_t at = text.find("\"symbol\": "); at != std::string_view::npos; at = text.find("\"symbol\": ", at + 1)) {
        ++entries;
    }
    return entries;
}

TEST(FindingsJson, DeadParrotsWrittenAheadGiveTheSameText) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3000}, std::size_t{12000}}) {
        SCOPED_TRACE(count);
        FindingsReport report;
        report.git_ref = "abc";
        for (std::size_t i = 0; i < count; ++i) {
            report.dead_parrots.push_back({.file = "src/f" + std::to_string(i % 7) + ".ts",
                                           .symbol = "s" + std::to_string(i), .line = i % 3 ? std::optional(i) : std::nullopt,
                                           .confidence = "high", .reason = "r\t\"q\"", .open_url = std::nullopt,
                                           .is_test = i % 2 == 0});
        }
        report.quick_wins.push_back({"delete", "a.ts", "r", std::nullopt});
        // Made from the full list, even when the artifact lists only its first entries. The text
        // placed from it must still equal the one written without it, so the same limit has to
        // hold on both ways.
        const Result<std::string> ahead = dead_parrots_json(report.dead_parrots);
        ASSERT_TRUE(ahead);
        const auto artifact_text = [&](const std::string* known) {
            std::string pieces;
            // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda
            // returns a string.
            EXPECT_TRUE(write_findings_json(report, known, [&](std::string_view piece) -> Result<void> {
                pieces += piece;
                return success();
            }));
            return pieces;
        };
        const std::string placed = artifact_text(&*ahead);
        // With a null pointer the writer makes the dead parrots' text itself.
        const std::string written = artifact_text(nullptr);
        // Compared by length first: a diff of two long texts is costly.
        ASSERT_EQ(placed.size(), written.size());
        EXPECT_TRUE(placed == written);
        const Result<std::string> answer = findings_to_json(report);
        ASSERT_TRUE(answer);
        if (count <= kListedArtifactEntries) {
            ASSERT_EQ(answer->size(), written.size());
            EXPECT_TRUE(*answer == written);
        } else {
            // The artifact lists the first entries; the command's answer lists every one.
            EXPECT_EQ(entries_in(written), kListedArtifactEntries);
            EXPECT_EQ(entries_in(*answer), count);
        }
    }
}

// The sink's error must come back with its message unchanged. The report is empty, so this also
// needs the writer to hand over at least one piece for it.
TEST(FindingsJson, AFailedPieceFailsTheWrite) {
    FindingsReport report;
    const Result<void> written = write_findings_json(report, nullptr, [](std::string_view) -> Result<void> {
        return Error::custom(ErrorKind::Other, "disk full");
    });
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message, "disk full");
}

}  // namespace
}  // namespace corv::analyzer::findings
