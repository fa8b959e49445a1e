// Inline text equality: every byte of every size is read, and sizes differ.
#include <gtest/gtest.h>

#include <string>

#include "common/text/same_bytes.h"

namespace corv::text {
namespace {

// Every size around the word and half-word bounds, with one byte changed at
// each place in turn: the overlapping reads must see every byte once at least.
TEST(SameBytes, EveryPlaceOfEverySizeIsCompared) {
    for (std::size_t size = 0; size <= 33; ++size) {
        const std::string a(size, 'a');
        EXPECT_TRUE(same_bytes(a.data(), std::string(a).data(), size)) << size;
        for (std::size_t at = 0; at < size; ++at) {
            std::string b = a;
            b[at] = '\x80';
            EXPECT_FALSE(same_bytes(a.data(), b.data(), size)) << size << " at " << at;
        }
    }
}

TEST(SameBytes, TextsOfOtherSizesDiffer) {
    EXPECT_TRUE(same_text("", ""));
    EXPECT_TRUE(same_text("src/area0/mod0/part0/file4:ts", "src/area0/mod0/part0/file4:ts"));
    EXPECT_FALSE(same_text("src/a:ts", "src/a:tsx"));
    EXPECT_FALSE(same_text("a", ""));
}

}  // namespace
}  // namespace corv::text
