// Paging a list and checking the cursors a client sends back.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "common/hash/base64.h"
#include "language-server/src/protocol/page_cursor.h"

namespace corv::lsp::protocol {
namespace {

std::vector<int> numbers(int n) {
    std::vector<int> items(static_cast<std::size_t>(n));
    std::iota(items.begin(), items.end(), 0);
    return items;
}

std::uint64_t next_offset(const Page<int>& page) {
    auto state = decode_page_cursor(*page.next_cursor, "scan-1", "corvane/follow.items");
    EXPECT_TRUE(state) << state.error().message;
    return state ? state->o : 0;
}

struct PageCase {
    std::string name;
    int n;
    std::uint64_t offset;
    std::uint64_t size;
    std::vector<int> first_and_last;  // empty: no items
    std::uint32_t chunk;
    std::uint32_t total_chunks;
    std::optional<std::uint64_t> next;
};

class Paging : public ::testing::TestWithParam<PageCase> {};

TEST_P(Paging, CutsThePage) {
    const PageCase& c = GetParam();
    const std::vector<int> items = numbers(c.n);
    const Page<int> page = encode_page_cursor<int>(items, c.offset, c.size, "scan-1", "corvane/follow.items");
    if (c.first_and_last.empty()) {
        EXPECT_TRUE(page.data.empty());
    } else {
        ASSERT_FALSE(page.data.empty());
        EXPECT_EQ(page.data.front(), c.first_and_last[0]);
        EXPECT_EQ(page.data.back(), c.first_and_last[1]);
    }
    EXPECT_EQ(page.chunk, c.chunk);
    EXPECT_EQ(page.total_chunks, c.total_chunks);
    ASSERT_EQ(page.next_cursor.has_value(), c.next.has_value());
    if (c.next) {
        EXPECT_EQ(next_offset(page), *c.next);
    }
}

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

const std::vector<PageCase> kPages = {
    {"empty_list", 0, 0, 50, {}, 0, 1, std::nullopt},
    {"first_of_three", 120, 0, 50, {0, 49}, 0, 3, 50},
    {"second_of_three", 120, 50, 50, {50, 99}, 1, 3, 100},
    {"last_of_three", 120, 100, 50, {100, 119}, 2, 3, std::nullopt},
    {"ends_exactly", 100, 50, 50, {50, 99}, 1, 2, std::nullopt},
    {"size_zero_pages_by_one", 3, 1, 0, {1, 1}, 1, 3, 2},
    {"size_above_limit_is_500", 1200, 0, 1000, {0, 499}, 0, 3, 500},
    {"size_changed_between_pages", 120, 50, 30, {50, 79}, 1, 4, 80},
    {"offset_beyond_the_list", 10, 25, 5, {}, 5, 2, std::nullopt},
    // Crafted offsets: the end saturates instead of wrapping to a small page,
    // the chunk index saturates instead of wrapping the u32.
    {"offset_near_u64_max", 10, kMax - 3, 50, {}, 4294967295u, 1, std::nullopt},
    {"chunk_above_u32", 10, 1ull << 40, 1, {}, 4294967295u, 10, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Pages, Paging, ::testing::ValuesIn(kPages), [](const auto& info) { return info.param.name; });

TEST(PageCursor, TokenIsUnpaddedBase64urlOfCompactState) {
    const std::string token = encode_cursor_token({"scan-1", 50, "corvane/follow.items"});
    EXPECT_EQ(*hash::base64url_decode(token), R"({"s":"scan-1","o":50,"k":"corvane/follow.items"})");
}

struct RefusalCase {
    std::string name;
    std::string token;
    std::string message;
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, NamesTheFault) {
    const std::array<std::string_view, 2> keys{"corvane/slice.deps", "corvane/slice.consumers"};
    auto state = decode_page_cursor(GetParam().token, "scan-2", keys);
    ASSERT_FALSE(state);
    EXPECT_EQ(state.error().message, GetParam().message);
}

std::string token(std::string_view json) { return hash::base64url_encode(json); }

// The token as an encoder with padding would write it.
std::string padded(std::string text) {
    while (text.size() % 4 != 0) text += '=';
    return text;
}

const std::vector<RefusalCase> kRefusals = {
    {"padding", padded(token(R"({"s":"scan-2","o":12,"k":"corvane/slice.deps"})")),
     "cursor token is not valid base64: Invalid padding"},
    {"plus", "ab+c", "cursor token is not valid base64: Invalid symbol 43, offset 2."},
    {"slash", "ab/c", "cursor token is not valid base64: Invalid symbol 47, offset 2."},
    {"empty", "", "cursor token is not valid json: EOF while parsing a value at line 1 column 0"},
    {"missing_k", token(R"({"s":"scan-2","o":1})"), "cursor token is not valid json: missing field `k` at line 1 column 20"},
    {"repeated_o", token(R"({"s":"scan-2","o":1,"o":2,"k":"x"})"),
     "cursor token is not valid json: duplicate field `o` at line 1 column 24"},
    {"drift", token(R"({"s":"scan-1","o":1,"k":"corvane/slice.deps"})"),
     "snapshot drifted: cursor was issued for scan-1, current snapshot is scan-2 — retry from offset 0"},
    {"other_list", token(R"({"s":"scan-2","o":1,"k":"corvane/follow.items"})"),
     "cursor kind mismatch: token was issued by `corvane/follow.items` but used with "
     "`corvane/slice.deps|corvane/slice.consumers`"},
};

INSTANTIATE_TEST_SUITE_P(Cursors, Refusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return info.param.name; });

TEST(PageCursor, AcceptsTheArrayFormAndAnyMemberOrder) {
    for (const char* json : {R"(["scan-2",7,"corvane/follow.items"])", R"({"k":"corvane/follow.items","o":7,"s":"scan-2","x":0})"}) {
        auto state = decode_page_cursor(token(json), "scan-2", "corvane/follow.items");
        ASSERT_TRUE(state) << state.error().message;
        EXPECT_EQ(state->o, 7u);
    }
}

TEST(PageCursor, SliceCursorSentToFollowIsAKindMismatch) {
    auto state = decode_page_cursor(encode_cursor_token({"scan-2", 50, "corvane/slice.deps"}), "scan-2",
                                    "corvane/follow.items");
    ASSERT_FALSE(state);
    EXPECT_EQ(state.error().message,
              "cursor kind mismatch: token was issued by `corvane/slice.deps` but used with `corvane/follow.items`");
}

}  // namespace
}  // namespace corv::lsp::protocol
