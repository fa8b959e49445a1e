// The literal occurrence scan: boundaries, columns, scope, the
// classification table, and paging (which never loops).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "query/search/literal_occurrences.h"
#include "query/search/occurrence_records.h"

namespace corv::query::search {
namespace {

// Hits are checked here in two separate stages. The scan tests pass (path, text) pairs held in
// memory to scan_literal_occurrences, so no disk is touched, and read the report it returns. The
// paging tests skip the scan: they build a report by hand and give it to
// group_occurrences_by_file, which changes that same report in place, cutting the hits to a page
// and filling in the page and per-file counts. A case table that gains a row needs no new test
// body.
struct KindCase {
    const char* path;
    const char* line;
    const char* query;
    OccurrenceKind kind;
};

class Classification : public ::testing::TestWithParam<KindCase> {};

// A row must give exactly one hit, since only the front occurrence is examined; a line holding its
// query twice would stop at the ASSERT. Kinds are compared by name so that a failure prints words
// instead of enum numbers.
TEST_P(Classification, FirstDecidingRuleWins) {
    const KindCase& c = GetParam();
    const OccurrenceReport report = scan_literal_occurrences({{c.path, c.line}}, c.query, false, std::nullopt);
    ASSERT_EQ(report.total, 1u) << c.line;
    EXPECT_EQ(occurrence_kind_name(report.occurrences.front().occurrence_kind), occurrence_kind_name(c.kind)) << c.line;
}

// Neighbouring rows differ by one deciding detail. "let x = 1;" defines x although an equals sign
// follows, "x =" mutates it, and "x == 1" is a plain identifier because the comparison is no
// assignment. Two slashes open a comment in a.rs but not in a.css, where "note" stays an
// identifier. The digits "404" alone are unknown, while "page2" is an identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, Classification,
    ::testing::Values(KindCase{"a.rs", "    let mut counter = 0;", "counter", OccurrenceKind::definition_like},
                      KindCase{"a.rs", "let x = 1;", "x", OccurrenceKind::definition_like},
                      KindCase{"a.rs", "counter += 1;", "counter", OccurrenceKind::mutation_like},
                      KindCase{"a.rs", "id += 1", "id", OccurrenceKind::mutation_like},
                      KindCase{"a.rs", "x =", "x", OccurrenceKind::mutation_like},
                      KindCase{"a.rs", "if x == 1 {", "x", OccurrenceKind::identifier},
                      KindCase{"a.rs", "Some(x) => 1,", "x", OccurrenceKind::identifier},
                      KindCase{"a.rs", "Point { x, y }", "x", OccurrenceKind::field_emit_like},
                      KindCase{"a.rs", "f(a); // uses a", "uses", OccurrenceKind::comment},
                      KindCase{"a.rs", "let s = \"name\";", "name", OccurrenceKind::string_literal},
                      KindCase{"a.css", ".btn { color: red }", "btn", OccurrenceKind::class_token},
                      KindCase{"a.css", "  --brand: #fff;", "brand", OccurrenceKind::custom_property},
                      KindCase{"a.css", "  color: red;", "color", OccurrenceKind::css_property},
                      KindCase{"a.css", "a { fill: var(--main-color); }", "color", OccurrenceKind::custom_property},
                      KindCase{"a.css", "a { x: 1 } // note", "note", OccurrenceKind::identifier},
                      KindCase{"a.tsx", "<div className=\"card big\">", "card", OccurrenceKind::class_token},
                      KindCase{"a.tsx", "<div data-testid={t}>", "testid", OccurrenceKind::data_attribute},
                      KindCase{"a.ts", "const s = 'hi';", "hi", OccurrenceKind::string_literal},
                      KindCase{"a.ts", "/* see */ x", "see", OccurrenceKind::comment},
                      KindCase{"notes.txt", "error 404 here", "404", OccurrenceKind::unknown},
                      KindCase{"notes.txt", "go to page2", "page2", OccurrenceKind::identifier}));

TEST(LiteralScan, BoundariesAndTokens) {
    // Both places where "id" occurs lie inside longer words: an underscore precedes it in
    // utterance_id and a letter in valid, so neither counts.
    EXPECT_EQ(scan_literal_occurrences({{"a.rs", "utterance_id valid"}}, "id", false, std::nullopt).total, 0u);
    const auto files = std::vector<std::pair<std::string, std::string>>{{"a.css", ".overlay-backdrop my-overlay-backdrops"}};
    // A hyphen ends an identifier, so "backdrop" is found in .overlay-backdrop, but the trailing s
    // rules out backdrops. With the flag set the unit is the whole hyphenated token, and the same
    // query finds nothing.
    EXPECT_EQ(scan_literal_occurrences(files, "backdrop", false, std::nullopt).total, 1u);
    EXPECT_EQ(scan_literal_occurrences(files, "backdrop", true, std::nullopt).total, 0u);
    EXPECT_EQ(scan_literal_occurrences(files, "overlay-backdrop", true, std::nullopt).total, 1u);
    // A query that itself contains a hyphen is looser without the flag: it is also found inside
    // my-overlay-backdrops, giving 2 where the whole-token search gives 1.
    EXPECT_EQ(scan_literal_occurrences(files, "overlay-backdrop", false, std::nullopt).total, 2u);
    // An empty query would fit at every position; it has to give no hits.
    EXPECT_EQ(scan_literal_occurrences(files, "", false, std::nullopt).total, 0u);
}

TEST(LiteralScan, ColumnsCountCharactersAndCrlfIsIgnored) {
    // On the second line two spaces, the accented letter and a space fill columns 1 to 4, so key
    // starts at 5 and its exclusive end is 8. The accented letter takes two bytes, so a byte count
    // would say 6.
    const auto crlf = scan_literal_occurrences({{"a.rs", "ab\r\n  \xC3\xA9 key = 1;  \r\n"}}, "key", false, std::nullopt);
    ASSERT_EQ(crlf.total, 1u);
    const LiteralOccurrence& hit = crlf.occurrences.front();
    EXPECT_EQ(hit.line, 2u);
    EXPECT_EQ(hit.column, 5u);
    EXPECT_EQ(hit.range.end.column, 8u);
    // The context loses the trailing spaces and the carriage return but keeps its indentation, so
    // that columns still point into it.
    EXPECT_EQ(hit.context, "  \xC3\xA9 key = 1;");
}

TEST(LiteralScan, SortsByFileLineColumnAndCountsFiles) {
    const auto report = scan_literal_occurrences({{"b.ts", "x x"}, {"a.ts", "q\nx"}}, "x", false, std::nullopt);
    ASSERT_EQ(report.total, 3u);
    EXPECT_EQ(report.files_matched, 2u);
    EXPECT_EQ(report.occurrences[0].file, "a.ts");
    EXPECT_EQ(report.occurrences[1].column, 1u);
    EXPECT_EQ(report.occurrences[2].column, 3u);
}

TEST(LiteralScan, ScopeMatchesWholeTrailingComponents) {
    const std::vector<std::pair<std::string, std::string>> files{{"src/app.ts", "x"}, {"pkg/src/app.ts", "x"}, {"xsrc/app.ts", "x"}};
    // The leading ./ is dropped and the rest must equal whole path components at the end. That
    // accepts src/app.ts and pkg/src/app.ts, but not xsrc/app.ts, which merely ends in the same
    // letters.
    EXPECT_EQ(scan_literal_occurrences(files, "x", false, std::string("./src/app.ts")).total, 2u);
    // A scope with no path left in it selects no file, rather than lifting the filter.
    EXPECT_EQ(scan_literal_occurrences(files, "x", false, std::string("  ./ ")).total, 0u);
    EXPECT_EQ(normalize_scope_path(" ./.\\src\\a.ts "), "src/a.ts");
}

// An empty limit means none was asked for, which differs from a limit of 0. An empty page means
// the report is expected to carry no page at all.
struct PageCase {
    std::optional<std::uint64_t> limit;
    std::uint64_t offset;
    std::size_t returned;
    std::optional<OccurrencePage> page;
};

class Paging : public ::testing::TestWithParam<PageCase> {};

TEST_P(Paging, PagesOverTheWholeScan) {
    OccurrenceReport report;
    for (std::uint64_t i = 0; i < 120; ++i) {
        LiteralOccurrence hit;
        hit.file = i < 60 ? "a" : "b";
        hit.line = i + 1;
        report.occurrences.push_back(std::move(hit));
    }
    report.total = 120;
    group_occurrences_by_file(report, {.limit = GetParam().limit, .offset = GetParam().offset, .group_by_file = true});
    EXPECT_EQ(report.occurrences.size(), GetParam().returned);
    EXPECT_EQ(report.page, GetParam().page);
    ASSERT_TRUE(report.by_file);
    // The per-file counts cover the whole scan: 60 and 60 even when the page holds 20 hits or
    // none.
    EXPECT_EQ(*report.by_file, (std::vector<FileOccurrenceCount>{{"a", 60}, {"b", 60}}));
    // A caller that follows next_offset would loop for ever if it did not grow.
    if (report.page && report.page->next_offset) {
        EXPECT_GT(*report.page->next_offset, report.page->offset);
    }
}

// From offset 100, a limit of 50 returns the last 20 of 120 hits. Offset 500 is brought back to
// 120. With the largest limit, offset plus limit would wrap round to 4, yet 115 hits must come
// back. Without a limit, offset 30 reports the 90 remaining hits as its limit, and offset 0 gives
// no page.
INSTANTIATE_TEST_SUITE_P(
    Cases, Paging,
    ::testing::Values(PageCase{50, 100, 20, OccurrencePage{100, 50, 20, false, std::nullopt}},
                      PageCase{50, 0, 50, OccurrencePage{0, 50, 50, true, 50}},
                      PageCase{50, 500, 0, OccurrencePage{120, 50, 0, false, std::nullopt}},
                      PageCase{0, 10, 0, OccurrencePage{10, 0, 0, false, std::nullopt}},
                      PageCase{std::numeric_limits<std::uint64_t>::max(), 5, 115,
                               OccurrencePage{5, std::numeric_limits<std::uint64_t>::max(), 115, false, std::nullopt}},
                      PageCase{std::nullopt, 30, 90, OccurrencePage{30, 90, 90, false, std::nullopt}},
                      PageCase{std::nullopt, 0, 120, std::nullopt}));

// Counting drops the hits themselves and marks the report slim, so the total must come from the
// stored counter and not from the size of the emptied list.
TEST(Paging, CountOnlyKeepsCounters) {
    OccurrenceReport report;
    report.occurrences.resize(3);
    report.total = 3;
    report.files_matched = 1;
    group_occurrences_by_file(report, {.limit = std::nullopt, .offset = 0, .group_by_file = false, .count_only = true});
    EXPECT_TRUE(report.slim);
    EXPECT_TRUE(report.occurrences.empty());
    EXPECT_EQ(report.total, 3u);
}

}  // namespace
}  // namespace corv::query::search
