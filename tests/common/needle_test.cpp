// A needle answers as `find` does wherever its word sits: at either end of
// the text, overlapping a near miss, cut off by the end, or around its rare
// anchor byte met elsewhere.
#include <string_view>

#include <gtest/gtest.h>

#include "common/text/needle.h"

namespace corv::text {
namespace {

struct Case {
    std::string_view text;
    std::string_view word;
};

class NeedleCases : public testing::TestWithParam<Case> {};

TEST_P(NeedleCases, AnswersAsFind) {
    const Case& c = GetParam();
    EXPECT_EQ(Needle(c.word).in(c.text), c.text.find(c.word) != std::string_view::npos)
        << "'" << c.word << "' in '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(Texts, NeedleCases,
                         testing::Values(Case{"", ""}, Case{"abc", ""}, Case{"", "new"}, Case{"ne", "new"},
                                         Case{"new", "new"}, Case{"renew", "new"}, Case{"new Map()", "new"},
                                         Case{"neww", "new"}, Case{"wnew", "new"}, Case{"nenew", "new"},
                                         Case{"w w w ne", "new"}, Case{"nw ew", "new"},
                                         Case{"x.useEffect(", "useEffect"}, Case{"useEffec", "useEffect"},
                                         Case{"Effect useEffect", "useEffect"}, Case{"E", "useEffect"},
                                         Case{"@ts-ignore", "@ts-"}, Case{"@ts", "@ts-"}, Case{"a @t @ts-", "@ts-"},
                                         Case{"w.addEventListener", ".addEventListener"},
                                         Case{"addEventListener", ".addEventListener"}, Case{"many", "any"},
                                         Case{"an y", "any"}, Case{"x", "x"}, Case{"y", "x"}));

}  // namespace
}  // namespace corv::text
