// Text numbering: first-met order, repeats, lookups of absent texts, growth
// far past the expected size, and hashes handed in from outside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/text_numbers.h"

namespace corv::text {
namespace {

// The seven texts hold five distinct ones, so the two repeats answer 0 and 1 again without using
// up a number; "src/b.ts" still gets 2. The empty text is numbered like any other. "src/a.t" is
// only the start of a stored text, so a lookup has to compare whole texts.
TEST(TextNumbers, NumbersInFirstMetOrder) {
    TextNumbers numbers;
    const std::vector<std::string> texts = {"src/a.ts", "", "src/a.ts", "src/b.ts", "a", "src/a.tsx", ""};
    std::vector<std::uint32_t> got;
    for (const std::string& text : texts) got.push_back(numbers.number(text));
    EXPECT_EQ(got, (std::vector<std::uint32_t>{0, 1, 0, 2, 3, 4, 1}));
    EXPECT_EQ(numbers.size(), 5u);
    EXPECT_EQ(numbers.text(4), "src/a.tsx");
    EXPECT_EQ(numbers.find("src/b.ts"), 2u);
    EXPECT_EQ(numbers.find("src/c.ts"), std::nullopt);
    EXPECT_EQ(numbers.find("src/a.t"), std::nullopt);
}

TEST(TextNumbers, GrowsPastTheExpectedSize) {
    std::vector<std::string> texts;
    for (int i = 0; i < 5000; ++i) texts.push_back("src/part" + std::to_string(i / 10) + "/file" + std::to_string(i) + ".ts");
    TextNumbers numbers(4);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The hash goes in from outside here, while the lookups below pass the text alone, so both
        // ways must reach the same entry after growth from 4 to 5000 texts.
        ASSERT_EQ(numbers.number(texts[i], TextNumbers::hash(texts[i])), i);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(numbers.find(texts[i]), i) << texts[i];
    EXPECT_EQ(numbers.size(), texts.size());
}

}  // namespace
}  // namespace corv::text
