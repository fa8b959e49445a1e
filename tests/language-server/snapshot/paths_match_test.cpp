/*
 * Checks that two path spellings match when they are equal after leading "./" and "/" are dropped,
 * or when one is a suffix of the other at a separator. Text that is empty, or becomes empty as
 * "./" does, matches nothing, not even itself.
 */
#include <gtest/gtest.h>

#include "language-server/src/snapshot/paths_match.h"

namespace corv::lsp::snapshot_state {
namespace {

struct Case {
    const char* a;
    const char* b;
    bool match;
};

class PathsMatch : public ::testing::TestWithParam<Case> {};

// Each pair is tried both ways round, since either argument may be the longer path.
TEST_P(PathsMatch, BothOrders) {
    const Case& c = GetParam();
    EXPECT_EQ(paths_match(c.a, c.b), c.match) << c.a << " / " << c.b;
    EXPECT_EQ(paths_match(c.b, c.a), c.match) << c.b << " / " << c.a;
}

INSTANTIATE_TEST_SUITE_P(Cases, PathsMatch,
                         ::testing::Values(Case{"a.ts", "a.ts", true}, Case{"./a.ts", "a.ts", true},
                                           Case{"/src/a.ts", "src/a.ts", true}, Case{"././src/a.ts", "src/a.ts", true},
                                           Case{"src/b.ts", "b.ts", true}, Case{"pkg/src/b.ts", "src/b.ts", true},
                                           // A suffix counts only at a separator.
                                           Case{"src/ab.ts", "b.ts", false}, Case{"src/b.ts", "c.ts", false},
                                           // The empty text names no file.
                                           Case{"", "a.ts", false}, Case{"", "", false}, Case{"./", "a.ts", false}));

}  // namespace
}  // namespace corv::lsp::snapshot_state
