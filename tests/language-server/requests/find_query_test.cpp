// The find request's analysed road over a hand-made search result (modes,
// filters, caps, the cursor over five buckets) and its literal answer's
// paging.
#include <gtest/gtest.h>

#include "language-server/src/requests/find_query.h"

namespace corv::lsp::requests {
namespace {

using search::SymbolHitKind;

// Passed as the current identity to the queries below. A cursor is accepted only if it carries the
// same text.
constexpr std::string_view kIdentity = "corvane-lsp:semantic";

// The third value of a match is true exactly for definitions, so the flag and the kind can't
// disagree.
search::FileSymbolMatches group(std::string file, std::vector<SymbolHitKind> kinds) {
    search::FileSymbolMatches out{std::move(file), {}};
    for (SymbolHitKind kind : kinds) out.matches.push_back({"ctx", 1, kind == SymbolHitKind::definition, kind});
    return out;
}

// The smallest result that separates the filters: two TypeScript files and one Rust file, one
// group with nothing but an import, and two dead files in different languages. The semantic rows
// are listed worst first, so that sorting has something to do.
search::SymbolSearchResults sample() {
    search::SymbolSearchResults results;
    results.query = "zebra";
    results.symbol_matches.files = {group("src/a.ts", {SymbolHitKind::definition, SymbolHitKind::usage}),
                                    group("src/b.ts", {SymbolHitKind::import}),
                                    group("lib/c.rs", {SymbolHitKind::definition})};
    results.param_matches = {{1, "src/b.ts", "f", "zebra", std::nullopt}, {2, "lib/c.rs", "g", "zebra", "u8"}};
    results.semantic_matches = {{std::nullopt, "src/zebra.ts", "file path", 0.5},
                                {3, "zebras", "export in src/a.ts", 0.9}};
    results.suppression_matches = {{"src/a.ts", 4, "ts-ignore", "zebra", "// @ts-ignore"}};
    results.cross_matches = {{"src/a.ts", {}}, {"src/b.ts", {}}, {"lib/c.rs", {}}};
    results.dead_status = {{"src/a.ts", "lib/c.rs"}, true, true};
    return results;
}

struct Counts {
    std::size_t symbols, params, semantic, suppressions, cross;
};

// Counts file groups for the symbol list, not the hits inside them.
Counts counts(const FindResult& r) {
    return {r.symbol_matches.data.files.size(), r.param_matches.data.size(), r.semantic_matches.data.size(),
            r.suppression_matches.data.size(), r.cross_matches.data.size()};
}

struct FilterCase {
    const char* name;
    FindFilters filters;
    Counts expected;
};

class FindFilterTable : public ::testing::TestWithParam<FilterCase> {};

// The chunk size of 50 exceeds every list in the sample, so the first page holds all rows and its
// sizes can be compared with the whole result.
TEST_P(FindFilterTable, KeepsWhatTheFiltersAllow) {
    const auto result = run_find_query(sample(), GetParam().filters, 50, kIdentity);
    ASSERT_TRUE(result);
    const Counts got = counts(*result);
    const Counts& want = GetParam().expected;
    EXPECT_EQ(got.symbols, want.symbols);
    EXPECT_EQ(got.params, want.params);
    EXPECT_EQ(got.semantic, want.semantic);
    EXPECT_EQ(got.suppressions, want.suppressions);
    EXPECT_EQ(got.cross, want.cross);
    // The total counts symbol hits, not groups. For the plain row that is 4 hits in 3 groups, plus
    // 2, 2, 1 and 3, which gives 12.
    EXPECT_EQ(result->total_matches, [&] {
        std::uint64_t hits = 0;
        for (const auto& g : result->symbol_matches.data.files) hits += g.matches.size();
        return hits + got.params + got.semantic + got.suppressions + got.cross;
    }());
}

// kotlin has no tag and filters nothing, while py has one and, with dead_only, leaves nothing, as
// the dead files are TypeScript and Rust. The limit caps each list by itself: three groups become
// two, and so do three cross rows. exported_only touches the symbol list alone. The mode "and" is
// matched by case, so "AND" behaves like single.
INSTANTIATE_TEST_SUITE_P(
    Rows, FindFilterTable,
    ::testing::Values(
        FilterCase{"plain", {}, {3, 2, 2, 1, 3}},
        FilterCase{"lang_typescript_any_case", {.lang = "TypeScript"}, {2, 1, 1, 1, 2}},
        FilterCase{"lang_rust", {.lang = "rust"}, {1, 1, 0, 0, 1}},
        FilterCase{"lang_outside_table_filters_nothing", {.lang = "kotlin"}, {3, 2, 2, 1, 3}},
        FilterCase{"exported_only_drops_import_only_group", {.exported_only = true}, {2, 2, 2, 1, 3}},
        FilterCase{"limit_counts_groups", {.limit = 2}, {2, 2, 2, 1, 2}},
        FilterCase{"dead_only_keeps_dead_files", {.dead_only = true}, {2, 1, 0, 1, 2}},
        FilterCase{"dead_only_with_lang_that_hides_the_dead", {.lang = "py", .dead_only = true}, {0, 0, 0, 0, 0}},
        FilterCase{"and_keeps_cross_only", {.mode = "and"}, {0, 0, 0, 0, 3}},
        FilterCase{"AND_is_single", {.mode = "AND"}, {3, 2, 2, 1, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// A run of blanks gives one "|", blanks at the ends give none, and a non-breaking space counts as
// a blank. split is matched by case, unlike literal, whose check ignores case but doesn't trim.
TEST(FindQuery, ExpansionAndModes) {
    EXPECT_EQ(expand_find_query("a   b", "split"), "a|b");
    EXPECT_EQ(expand_find_query(" a\u00a0b ", "and"), "a|b");
    EXPECT_EQ(expand_find_query("a b", "Split"), "a b");
    EXPECT_EQ(expand_find_query("a b", "single"), "a b");
    EXPECT_EQ(expand_find_query("   ", "split"), "");
    EXPECT_TRUE(is_literal_mode("LITERAL"));
    EXPECT_TRUE(is_literal_mode("Literal"));
    EXPECT_FALSE(is_literal_mode("literal "));
}

// Several spellings fold into one tag, so zsh and fish both filter as shell. An unlisted or empty
// name has no tag, which the filter table above shows to mean no filtering.
TEST(FindQuery, LangNormalisation) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> rows{
        {"rs", "rs"},        {"Rust", "rs"},    {"tsx", "ts"},      {"JavaScript", "js"}, {"python", "py"},
        {"ZSH", "shell"},    {"fish", "shell"}, {"zon", "zig"},     {"Makefile", "make"}, {"dart", "dart"},
        {"astro", "astro"},  {"svelte", "svelte"}, {"go", "go"},     {"css", "css"},       {"vue", std::nullopt},
        {"", std::nullopt}};
    for (const auto& [lang, tag] : rows) EXPECT_EQ(normalize_lang_tag(lang), tag) << lang;
}

// The 0.9 row moves ahead of the 0.5 row. The language test looks at the file text: "export in
// src/a.ts" passes, while the row for src/zebra.ts has "file path" there and is dropped.
TEST(FindQuery, SemanticMatchesSortedBestFirstAndPathsNeverPassALanguage) {
    auto result = run_find_query(sample(), {}, 50, kIdentity);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->semantic_matches.data.front().symbol, "zebras");
    result = run_find_query(sample(), {.lang = "ts"}, 50, kIdentity);
    ASSERT_EQ(result->semantic_matches.data.size(), 1u);
    EXPECT_EQ(result->semantic_matches.data.front().file, "export in src/a.ts");
}

// At one row per chunk the three cross rows make three chunks. The cursor names one list, so that
// list moves on to src/b.ts and the others show their first chunk again. symbol_id is echoed from
// the request and isn't carried in the cursor.
TEST(FindQuery, CursorContinuesOneBucketAndRestartsTheOthers) {
    auto first = run_find_query(sample(), {.symbol_id = "src/a.ts::zebra"}, 1, kIdentity);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->cross_matches.total_chunks, 3u);
    ASSERT_TRUE(first->cross_matches.next_cursor);
    auto second = run_find_query(sample(), {.cursor = first->cross_matches.next_cursor}, 1, kIdentity);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->cross_matches.chunk, 1u);
    EXPECT_EQ(second->cross_matches.data.front().file, "src/b.ts");
    EXPECT_EQ(second->param_matches.chunk, 0u);
    EXPECT_EQ(second->symbol_matches.data.files.front().file, "src/a.ts");
    EXPECT_EQ(first->symbol_id, "src/a.ts::zebra");
    EXPECT_FALSE(second->symbol_id);
}

// The search results are empty, so a cursor is checked even when there is nothing to page. The
// first token has the right identity and a foreign list, the second a known list and an old
// identity, which isolates the two refusals.
TEST(FindQuery, RefusedCursors) {
    const std::string other_list = protocol::encode_cursor_token({std::string(kIdentity), 1, "corvane/slice.deps"});
    auto refused = run_find_query({}, {.cursor = other_list}, 50, kIdentity);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message,
              "cursor kind mismatch: token was issued by `corvane/slice.deps` but used with "
              "`corvane/find.symbol_matches|corvane/find.param_matches|corvane/find.semantic_matches|"
              "corvane/find.suppression_matches|corvane/find.cross_matches`");
    const std::string drifted = protocol::encode_cursor_token({"old", 1, "corvane/find.cross_matches"});
    refused = run_find_query({}, {.cursor = drifted}, 50, kIdentity);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().message.starts_with("snapshot drifted: cursor was issued for old")) << refused.error().message;
}

// Puts the first half of the hits in one file and the rest in the other: 12 gives 6 and 6, 4 gives
// 2 and 2. files_matched is fixed at 2, so n must be at least 2 for the report to be consistent.
search::OccurrenceReport occurrences(std::size_t n) {
    search::OccurrenceReport report;
    report.query = "zebra";
    for (std::size_t i = 0; i < n; ++i) {
        search::LiteralOccurrence hit;
        hit.file = i < n / 2 ? "src/a.ts" : "src/b.ts";
        hit.line = i + 1;
        report.occurrences.push_back(hit);
    }
    report.total = n;
    report.files_matched = 2;
    return report;
}

// page is empty when the answer should have no page block at all, which is not the same as a block
// of zeros.
struct LiteralCase {
    const char* name;
    search::OccurrenceOptions paging;
    std::size_t returned;
    std::optional<search::OccurrencePage> page;
};

class LiteralPaging : public ::testing::TestWithParam<LiteralCase> {};

// The total stays 12 on every page. The report says "zebra", but the answer must show the query as
// the caller typed it, blanks included.
TEST_P(LiteralPaging, PagesByLimitAndOffset) {
    const FindResult result = literal_find_result(" zebra ", occurrences(12), GetParam().paging, {}, std::nullopt);
    ASSERT_TRUE(result.literal_matches);
    EXPECT_EQ(result.literal_matches->occurrences.size(), GetParam().returned);
    EXPECT_EQ(result.literal_matches->page, GetParam().page);
    EXPECT_EQ(result.total_matches, 12u);
    EXPECT_EQ(result.query, " zebra ");
    EXPECT_EQ(result.literal_matches->query, " zebra ");
}

// From offset 5, 7 of 12 hits are left, fewer than the limit of 10, so there is no next offset.
// Offset 20 is cut back to the end, 12. With count_only the page still tells of 5 returned
// although the list is empty, so the slimming comes after the paging.
INSTANTIATE_TEST_SUITE_P(
    Rows, LiteralPaging,
    ::testing::Values(
        LiteralCase{"whole", {}, 12, std::nullopt},
        LiteralCase{"limit_5", {.limit = 5}, 5, search::OccurrencePage{0, 5, 5, true, 5}},
        LiteralCase{"limit_10_offset_5", {.limit = 10, .offset = 5}, 7, search::OccurrencePage{5, 10, 7, false, {}}},
        LiteralCase{"offset_only", {.limit = std::nullopt, .offset = 20}, 0, search::OccurrencePage{12, 0, 0, false, {}}},
        LiteralCase{"limit_0_does_not_loop", {.limit = 0}, 0, search::OccurrencePage{0, 0, 0, false, {}}},
        LiteralCase{"count_only", {.limit = 5, .count_only = true}, 0, search::OccurrencePage{0, 5, 5, true, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

// by_file is built from the four hits even though count_only empties the list. Of the suggestions
// 0.7 stays and 0.69 goes, so the lower bound lies between them or at 0.7 itself, and the one kept
// is marked fuzzy. The unused symbol list still reports one chunk.
TEST(FindQuery, LiteralRollUpSlimAndSuggestions) {
    const FindResult result = literal_find_result(
        "zebra", occurrences(4), {.limit = std::nullopt, .offset = 0, .group_by_file = true, .count_only = true},
        {{1, "zebra", "export in src/a.ts", 0.7}, {std::nullopt, "zebr", "file path", 0.69}}, "x::y");
    const auto& matches = *result.literal_matches;
    EXPECT_TRUE(matches.slim);
    EXPECT_TRUE(matches.occurrences.empty());
    ASSERT_TRUE(matches.by_file);
    EXPECT_EQ(*matches.by_file, (std::vector<search::FileOccurrenceCount>{{"src/a.ts", 2}, {"src/b.ts", 2}}));
    ASSERT_TRUE(result.literal_fuzzy);
    ASSERT_EQ(result.literal_fuzzy->size(), 1u);
    EXPECT_EQ(result.literal_fuzzy->front().source, "fuzzy");
    EXPECT_EQ(result.symbol_matches.total_chunks, 1u);
    EXPECT_FALSE(result.symbol_matches.next_cursor);
    EXPECT_EQ(result.symbol_id, "x::y");
}

}  // namespace
}  // namespace corv::lsp::requests
