/*
 * Runs pattern lists through `compile_glob_list` and checks whether a set comes back, what reaches
 * stderr and which paths match. An invalid pattern costs a warning and is left out while the
 * others still work; with no usable pattern there is no set. Blank patterns are dropped silently,
 * but blanks around a pattern belong to it, so ` *.ts ` does not match `a.ts`.
 */
#include "discover/glob_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corv::analyzer {
namespace {

struct GlobListCase {
    std::vector<std::string> patterns{};
    std::vector<std::string> matching{};
    std::vector<std::string> not_matching{};
    // Compared as a prefix, so the reason after the colon stays free; empty demands a silent
    // stderr.
    std::string warning{};  // stderr
    bool compiles = true;
};

TEST(GlobListTest, CompilesTheListAsWritten) {
    const std::vector<GlobListCase> cases{
        {.patterns = {}, .compiles = false},
        {.patterns = {"   "}, .compiles = false},
        {.patterns = {"src/**", "src/[ab"},
         .matching = {"src/a/b.ts"},
         .not_matching = {"lib/a.ts"},
         .warning = "[corvane][warn] invalid glob 'src/[ab': "},
        {.patterns = {"*.ts"}, .matching = {"a.ts", "dir/a.ts"}, .not_matching = {"a.tsx"}},
        {.patterns = {" *.ts "}, .matching = {" a.ts "}, .not_matching = {"a.ts"}},
        {.patterns = {"[z"}, .warning = "[corvane][warn] invalid glob '[z': ", .compiles = false},
    };
    for (const GlobListCase& c : cases) {
        SCOPED_TRACE(c.patterns.empty() ? std::string("(none)") : c.patterns.front());
        testing::internal::CaptureStderr();
        const std::optional<glob::GlobSet> set = compile_glob_list(c.patterns);
        const std::string stderr_text = testing::internal::GetCapturedStderr();
        if (c.warning.empty()) EXPECT_EQ(stderr_text, "");
        else EXPECT_EQ(stderr_text.rfind(c.warning, 0), 0u) << stderr_text;
        // A fatal check, since the loops below dereference `set`; cases that do not compile leave
        // both path lists empty.
        ASSERT_EQ(set.has_value(), c.compiles);
        for (const std::string& path : c.matching) EXPECT_TRUE(set->matches(path)) << path;
        for (const std::string& path : c.not_matching) EXPECT_FALSE(set->matches(path)) << path;
    }
}

}  // namespace
}  // namespace corv::analyzer
