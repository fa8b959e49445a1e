#include "query/jq_shared_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace corv::analyzer {
namespace {

std::string text_of(jv value) {
    std::string text(jv_string_value(value), static_cast<std::size_t>(jv_string_length_bytes(jv_copy(value))));
    jv_free(value);
    return text;
}

// A repeat is the same engine string; texts pushed out of the table by
// thousands of others, and texts that are not UTF-8, still come back right.
TEST(JqSharedTexts, HandsOutOneStringPerRecentText) {
    SharedTexts texts;
    const jv first = texts.shared("input");
    const jv again = texts.shared("input");
    EXPECT_EQ(jv_get_refcnt(first), 3);  // both and the table's own
    EXPECT_TRUE(jv_identical(jv_copy(first), jv_copy(again)));
    jv_free(again);

    for (int i = 0; i < 50000; ++i) jv_free(texts.shared("name" + std::to_string(i)));
    EXPECT_EQ(text_of(texts.shared("input")), "input");
    EXPECT_EQ(text_of(texts.shared("name7")), "name7");
    EXPECT_EQ(text_of(texts.shared("")), "");
    EXPECT_EQ(text_of(texts.shared("a\xff")), "a\xEF\xBF\xBD");
    EXPECT_EQ(text_of(texts.shared("a\xff")), "a\xEF\xBF\xBD");
    EXPECT_EQ(text_of(first), "input");
}

}  // namespace
}  // namespace corv::analyzer
