// The bounds of a search answer: the entry limit per list, 1 MiB of text in
// all, and the truncation members only when something was cut.
#include "query/search/search_bound.h"

#include <gtest/gtest.h>

#include <string>

namespace corv::query::search {
namespace {

// Synthetic answers of a chosen size are cut in place by bound_search_results, and the tests then
// count what is left. The builder gives files times per_file hits, each with a context of a fixed
// length, so the expected totals follow by multiplication. The truncation members are optional and
// must stay unset when nothing was cut.
SymbolSearchResults hits(std::size_t files, std::size_t per_file, std::size_t context_bytes) {
    SymbolSearchResults results;
    for (std::size_t f = 0; f < files; ++f) {
        FileSymbolMatches group{.file = "src/f" + std::to_string(f) + ".ts", .matches = {}};
        for (std::size_t h = 0; h < per_file; ++h) group.matches.push_back(SymbolHit{.context = std::string(context_bytes, 'x')});
        results.symbol_matches.files.push_back(std::move(group));
    }
    return results;
}

std::size_t hit_count(const SymbolSearchResults& results) {
    std::size_t count = 0;
    for (const auto& group : results.symbol_matches.files) count += group.matches.size();
    return count;
}

TEST(SearchBound, SmallAnswersStayWhole) {
    SymbolSearchResults results = hits(3, 4, 40);
    results.param_matches.resize(2);
    bound_search_results(results, {.matches = 50, .side_lists = 50});
    EXPECT_EQ(hit_count(results), 12u);
    EXPECT_FALSE(results.truncated.has_value());
    EXPECT_FALSE(results.total.has_value());
}

// Taking 25 of 100 hits keeps 10, 10 and 5, so three groups remain and the third is cut partway.
// The side list has its own limit of 20. The total is the size before cutting: 100 hits plus 30
// cross matches.
TEST(SearchBound, TheLimitCountsHitsAcrossFiles) {
    SymbolSearchResults results = hits(10, 10, 40);
    results.cross_matches.resize(30);
    bound_search_results(results, {.matches = 25, .side_lists = 20});
    EXPECT_EQ(hit_count(results), 25u);
    EXPECT_EQ(results.symbol_matches.files.size(), 3u) << "files left without hits are dropped";
    EXPECT_EQ(results.cross_matches.size(), 20u);
    EXPECT_EQ(results.truncated, true);
    EXPECT_EQ(results.total, 130u);
}

TEST(SearchBound, TextPastOneMebibyteIsCut) {
    // 20,000 hits of 1 KiB: 20 MB of contexts without the bound.
    SymbolSearchResults results = hits(100, 200, 1024);
    bound_search_results(results);
    std::size_t bytes = 0;
    for (const auto& group : results.symbol_matches.files) {
        // The path is charged once per hit, although a group stores it once.
        for (const auto& hit : group.matches) bytes += hit.context.size() + group.file.size();
    }
    // Dropping everything would also satisfy the byte limit, so some hits must survive.
    EXPECT_GT(hit_count(results), 0u);
    EXPECT_LE(bytes, search_text_limit);
    EXPECT_EQ(results.truncated, true);
    EXPECT_EQ(results.total, 20000u);
}

}  // namespace
}  // namespace corv::query::search
