/*
 * Runs pairs of texts through the unbounded and the bounded edit distance, in both argument
 * orders, against one expected count.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "common/text/levenshtein.h"

namespace {

struct DistanceCase {
    std::string_view a;
    std::string_view b;
    std::size_t distance;
};

class LevenshteinTest : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(LevenshteinTest, CountsEditsOverCharactersInEitherOrder) {
    const DistanceCase& c = GetParam();
    EXPECT_EQ(corv::text::levenshtein_distance(c.a, c.b), c.distance);
    EXPECT_EQ(corv::text::levenshtein_distance(c.b, c.a), c.distance);
    // Bounded: the distance up to the limit, nothing past it.
    EXPECT_EQ(corv::text::levenshtein_distance_within(c.a, c.b, c.distance), c.distance);
    EXPECT_EQ(corv::text::levenshtein_distance_within(c.b, c.a, c.distance + 1), c.distance);
    // A limit one below the distance must give no value. At distance 0 the subtraction would wrap
    // around std::size_t to a huge limit, hence the guard.
    if (c.distance > 0) EXPECT_EQ(corv::text::levenshtein_distance_within(c.a, c.b, c.distance - 1), std::nullopt);
}

// The two bytes of "\xC3\xA9" against "e" cost 1, not 2, because edits are counted in characters.
// Letter case counts as a difference. "flaw" becomes "lawn" by dropping the "f" and appending an
// "n", which makes 2.
INSTANTIATE_TEST_SUITE_P(Cases, LevenshteinTest,
                         ::testing::Values(DistanceCase{"same", "same", 0}, DistanceCase{"", "abc", 3},
                                           DistanceCase{"", "", 0}, DistanceCase{"flaw", "lawn", 2},
                                           DistanceCase{"Button", "button", 1}, DistanceCase{"\xC3\xA9", "e", 1},
                                           DistanceCase{"kitten", "sitting", 3},
                                           DistanceCase{"useAth", "useAuth", 1},
                                           DistanceCase{"import", "src/areaA/modB/partC/file12.ts", 26}));

}  // namespace
