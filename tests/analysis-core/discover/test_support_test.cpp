// The test-support path rule the lint rules share.
#include <gtest/gtest.h>

#include <string>

#include "discover/test_support.h"

namespace corv::analyzer::findings {
namespace {

// Checks is_test_support_file against a table of paths and expected answers. Each pair becomes one
// test, and nothing is created on disk.
struct PathCase {
    std::string path;
    bool test_support;
};

class TestSupportTable : public ::testing::TestWithParam<PathCase> {};

// The path is streamed into the failure message because these cases are numbered, not named.
TEST_P(TestSupportTable, ClassifiesLowerCasedPath) {
    EXPECT_EQ(is_test_support_file(GetParam().path), GetParam().test_support) << GetParam().path;
}

// Near misses sit beside the hits: "pkg/tests/a.ts" counts but "tests/a.ts" does not, as no slash
// comes before the folder. The last two rows hold a non-ASCII letter and a byte that is not valid
// UTF-8.
INSTANTIATE_TEST_SUITE_P(Cases, TestSupportTable,
                         ::testing::Values(PathCase{"src/Setup.TS", true}, PathCase{"src/setup.tsx", true},
                                           PathCase{"src/setup.js", false}, PathCase{"lib/TestUtils.ts", false},
                                           PathCase{"lib/test-utils.ts", true}, PathCase{"src/app.test.ts", true},
                                           PathCase{"src/App.SPEC.tsx", true}, PathCase{"src/__tests__/a.ts", true},
                                           PathCase{"pkg/tests/a.ts", true}, PathCase{"pkg/test/a.ts", true},
                                           PathCase{"tests/a.ts", false}, PathCase{"src/contest.ts", false},
                                           PathCase{"src/\xC3\x84PP.TEST.ts", true}, PathCase{"src/bad\xff.ts", false}));

}  // namespace
}  // namespace corv::analyzer::findings
