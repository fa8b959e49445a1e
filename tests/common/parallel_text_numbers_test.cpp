// Texts numbered on every core get the numbers one table numbering them in
// order would give: first-met order across many runs of indexes, repeats far
// apart, indexes without a text, and nothing at all; each text is found by
// its number. The repeated texts' groups are those one table would gather,
// and unequal texts of one hash stay apart.
#include "common/text/parallel_text_numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/text_numbers.h"

namespace corv::text {
namespace {

TEST(ParallelTextNumbers, GivesTheNumbersOfOneTableInOrder) {
    // Many runs of indexes; names repeat near and far, some indexes have none.
    std::vector<std::string> texts;
    for (int i = 0; i < 30000; ++i) texts.push_back(i % 7 == 0 ? "" : "name" + std::to_string(i * 7919 % 4001));
    const auto text_of = [&](std::size_t i) -> std::optional<std::string_view> {
        if (i % 11 == 3) return std::nullopt;
        return texts[i];
    };
    const ParallelTextNumbers got = number_in_parallel(texts.size(), text_of);

    TextNumbers one_table;
    std::vector<std::uint32_t> expected;
    std::vector<std::size_t> first;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::optional<std::string_view> text = text_of(i);
        if (!text) {
            expected.push_back(ParallelTextNumbers::kNone);
            continue;
        }
        const std::uint32_t number = one_table.number(*text);
        if (number == first.size()) first.push_back(i);
        expected.push_back(number);
    }
    EXPECT_EQ(got.numbers, expected);
    EXPECT_EQ(got.first, first);
    for (std::uint32_t number = 0; number < one_table.size(); ++number) {
        EXPECT_EQ(got.find(one_table.text(number)), number);
    }
    EXPECT_EQ(got.find("name4001"), std::nullopt);
}

TEST(ParallelTextNumbers, NoIndexesNoNumbers) {
    const ParallelTextNumbers got = number_in_parallel(0, [](std::size_t) { return std::optional<std::string_view>(); });
    EXPECT_TRUE(got.numbers.empty());
    EXPECT_TRUE(got.first.empty());
    EXPECT_EQ(got.find(""), std::nullopt);
    EXPECT_EQ(ParallelTextNumbers().find("name"), std::nullopt);
}

TEST(RepeatedTexts, GathersTheIndexesOfEachTextMetTwiceInFirstMetOrder) {
    // Many runs of indexes: texts met once, twice far apart, and many times.
    std::vector<std::string> texts;
    for (int i = 0; i < 30000; ++i) texts.push_back(i % 5 == 0 ? "many" : "name" + std::to_string(i * 7919 % 20011));
    const auto hashed_text_of = [&](std::size_t i) -> std::optional<HashedText> {
        if (i % 11 == 3) return std::nullopt;
        return HashedText{texts[i], TextNumbers::hash(texts[i])};
    };
    std::vector<std::vector<std::size_t>> expected;
    TextNumbers one_table;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!hashed_text_of(i)) continue;
        const std::uint32_t number = one_table.number(texts[i]);
        if (number == expected.size()) expected.emplace_back();
        expected[number].push_back(i);
    }
    std::erase_if(expected, [](const std::vector<std::size_t>& group) { return group.size() < 2; });
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(repeated_texts_in_parallel(texts.size(), hashed_text_of), expected);
}

TEST(RepeatedTexts, KeepsUnequalTextsOfOneHashApart) {
    const std::vector<std::string_view> texts{"a", "b", "a", "c", "b", "d"};
    const auto one_hash = [&](std::size_t i) -> std::optional<HashedText> { return HashedText{texts[i], 42}; };
    EXPECT_EQ(repeated_texts_in_parallel(texts.size(), one_hash),
              (std::vector<std::vector<std::size_t>>{{0, 2}, {1, 4}}));
    EXPECT_TRUE(repeated_texts_in_parallel(0, one_hash).empty());
}

}  // namespace
}  // namespace corv::text
