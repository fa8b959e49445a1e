// Weighted counts of the texts each pattern occurs in: overlapping and
// nested patterns, repeats within one text, repeated and empty patterns,
// and the tallies of several threads joined.
#include "common/text/substring_counts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace corv::text {
namespace {

// The count a search of every text for every pattern gives.
std::uint64_t searched(std::string_view pattern, const std::vector<std::pair<std::string_view, std::uint64_t>>& texts) {
    std::uint64_t total = 0;
    for (const auto& [text, weight] : texts) {
        // A text adds its weight once, however often the pattern occurs in it. The empty pattern
        // has to be ruled out by hand, because find would report it in every text.
        if (!pattern.empty() && text.find(pattern) != std::string_view::npos) total += weight;
    }
    return total;
}

TEST(SubstringCounts, MatchesAPlainSearch) {
    // Patterns lie inside one another, and "src/a.ts" stands twice; both of its indexes must get
    // the full count. It occurs in the texts of weight 2, 1, 5 and 6, the last being
    // "lib/src/a.tsx", so each gets 14.
    const std::vector<std::string_view> patterns = {"src/a.ts", "a.ts",  "rc/a", "src/a.ts", "",
                                                    "he",       "she",   "his",  "hers",     "x/src/a.ts.bak",
                                                    "aaa",      "aa",    "b",    "src/a.tsx", "src/",
                                                    "src/b"};
    const std::vector<std::pair<std::string_view, std::uint64_t>> texts = {
        {"src/a.ts", 2}, {"pkg/src/a.ts", 1}, {"x/src/a.ts.bak", 5}, {"ushers", 3},
        {"aaaaaa", 7},   {"", 4},             {"src/b.ts", 1},       {"shishe", 11},
        {"lib/src/a.tsx", 6}};
    SubstringCounts counts(patterns);
    for (const auto& [text, weight] : texts) counts.add_text(text, weight);
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        EXPECT_EQ(counts.count(i), searched(patterns[i], texts)) << "pattern '" << patterns[i] << "'";
    }
}

TEST(SubstringCounts, TalliesOfSeveralThreadsAddUp) {
    const std::vector<std::string_view> patterns = {"src/a.ts", "a.ts", "aa", "", "src/a.ts"};
    const std::vector<std::pair<std::string_view, std::uint64_t>> texts = {
        {"src/a.ts", 2}, {"pkg/src/a.ts", 1}, {"aaaa", 7}, {"a.ts/a.ts", 3}};
    SubstringCounts counts(patterns);
    std::vector<SubstringCounts::Tally> tallies;
    for (const auto& [text, weight] : texts) {
        // One tally per text plays the part of one per thread; no thread is started here. The
        // reference is used only within this round, since the next emplace_back may move the
        // tallies.
        SubstringCounts::Tally& tally = tallies.emplace_back(counts.tally());
        counts.add_text(tally, text, weight);
        counts.add_text(tally, text, weight);  // a text of its own, again
    }
    counts.add_text("src/a.ts", 5);
    // Joining adds to what counts already holds, so the text added directly before this must not
    // be lost.
    for (const SubstringCounts::Tally& tally : tallies) counts.add(tally);
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        // The text added directly holds every pattern except "aa" and the empty one, so only those
        // two get nothing from its weight of 5.
        const std::uint64_t own = !patterns[i].empty() && patterns[i] != "aa" ? 5 : 0;
        // Adding a text twice to one tally counts it twice, hence the factor. "a.ts" occurs in the
        // texts of weight 2, 1 and 3, which gives 2 * 6 + 5 = 17.
        EXPECT_EQ(counts.count(i), 2 * searched(patterns[i], texts) + own) << "pattern '" << patterns[i] << "'";
    }
}

TEST(SubstringCounts, NoPatternsNoTexts) {
    SubstringCounts counts({});
    // With no patterns there is no count to read afterwards; the call only has to cope with having
    // nothing to look for.
    counts.add_text("anything", 1);
    SubstringCounts empty({"a"});
    EXPECT_EQ(empty.count(0), 0U);
}

}  // namespace
}  // namespace corv::text
