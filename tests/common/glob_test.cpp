/*
 * Checks the glob dialect by compiling patterns with compile_glob and matching whole paths against
 * them, singly and through GlobSet. Two tables drive the single-glob part: one pairs a glob and a
 * path with the expected answer, the other pairs a malformed glob with the exact text of its
 * error. The set tests compile their members first and then hand them to GlobSet::build, so
 * options are chosen per glob and not for the set. The remaining tests cover a pattern that is
 * hard on backtracking matchers and the pattern text a compiled glob keeps.
 */
#include "common/glob/glob.h"
#include "common/glob/glob_set.h"

#include <gtest/gtest.h>

namespace corv::glob {
namespace {

struct MatchCase {
    std::string_view glob;
    std::string_view path;
    bool matches;
    // Rows that leave this out test the default, where wildcards cross "/".
    bool literal_separator = false;
};

class GlobMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(GlobMatch, Table) {
    const auto& c = GetParam();
    const auto glob = compile_glob(c.glob, GlobOptions{c.literal_separator});
    ASSERT_TRUE(glob.ok()) << c.glob << ": " << glob.error().message;
    // The rows have no names of their own, so the failure text carries the glob, the regex built
    // from it and the path.
    EXPECT_EQ(glob->matches(c.path), c.matches) << "glob " << c.glob << " (regex " << glob->regex_source() << ") on " << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    Dialect, GlobMatch,
    ::testing::Values(
        // literals, whole-text and case-sensitive
        MatchCase{"src/a.ts", "src/a.ts", true}, MatchCase{"src/a.ts", "src/a.tsx", false},
        MatchCase{"src/a.ts", "x/src/a.ts", false}, MatchCase{"A.ts", "a.ts", false},
        MatchCase{"a.b", "axb", false}, MatchCase{"a+(b)|c$", "a+(b)|c$", true},
        // "*" and "?" cross "/" by default
        MatchCase{"*.ts", "a.ts", true}, MatchCase{"*.ts", "dir/deep/a.ts", true}, MatchCase{"*.ts", "a.tsx", false},
        MatchCase{"src/*", "src/a/b.ts", true}, MatchCase{"a?c", "a/c", true}, MatchCase{"a?c", "ac", false},
        MatchCase{" *.ts ", " a.ts ", true}, MatchCase{" *.ts ", "a.ts", false},
        // ... and not with the separator rule on
        MatchCase{"src/*.ts", "src/a.ts", true, true}, MatchCase{"src/*.ts", "src/a/b.ts", false, true},
        MatchCase{"a?c", "a/c", false, true}, MatchCase{"[!x]", "/", false, true}, MatchCase{"[!x]", "/", true},
        MatchCase{"src/**/*.ts", "src/a/b/c.ts", true, true},
        // "**" as a component
        MatchCase{"**", "", true}, MatchCase{"**", "a/b/c", true}, MatchCase{"**/a.ts", "a.ts", true},
        MatchCase{"**/a.ts", "x/y/a.ts", true}, MatchCase{"**/a.ts", "/abs/a.ts", true},
        MatchCase{"**/a.ts", "xa.ts", false, true}, MatchCase{"src/**", "src/a/b", true}, MatchCase{"src/**", "src/", true},
        MatchCase{"src/**", "src", false}, MatchCase{"src/**", "srcx/a", false}, MatchCase{"a/**/b", "a/b", true},
        MatchCase{"a/**/b", "a/x/y/b", true}, MatchCase{"a/**/b", "a/xb", false},
        // "**" inside a component is two "*"
        MatchCase{"a**b", "a/x/b", true}, MatchCase{"a**b", "a/x/b", false, true}, MatchCase{"a**", "ab", true, true},
        // classes
        MatchCase{"[abc].ts", "b.ts", true}, MatchCase{"[abc].ts", "d.ts", false}, MatchCase{"[a-c]x", "bx", true},
        MatchCase{"[a-c]x", "dx", false}, MatchCase{"[!a-c]x", "dx", true}, MatchCase{"[!a-c]x", "ax", false},
        MatchCase{"[^a]", "b", true}, MatchCase{"[]]", "]", true}, MatchCase{"[!]]", "]", false},
        MatchCase{"[a-]", "-", true}, MatchCase{"[-a]", "-", true}, MatchCase{"[*?]", "?", true},
        MatchCase{"[*?]", "x", false}, MatchCase{"[\\]]", "]", true}, MatchCase{"[\xC3\xA9]", "\xC3\xA9", true},
        MatchCase{"?", "\xC3\xA9", true},  // one character, not one byte
        // braces
        MatchCase{"*.{ts,tsx}", "a.tsx", true}, MatchCase{"*.{ts,tsx}", "a.js", false}, MatchCase{"{a,b/c}", "b/c", true},
        MatchCase{"{a,{b,c}d}", "cd", true}, MatchCase{"a,b", "a,b", true}, MatchCase{"{**/x,y}", "q/x", true},
        MatchCase{"x{}y", "xy", true},
        // escapes
        MatchCase{"\\*", "*", true}, MatchCase{"\\*", "a", false}, MatchCase{"a\\{b", "a{b", true},
        MatchCase{"\\[x]", "[x]", true},
        // "*" matches newlines too: the path is plain text
        MatchCase{"a*b", "a\nb", true}));

struct InvalidCase {
    std::string_view glob;
    std::string_view message;
};

class GlobInvalid : public ::testing::TestWithParam<InvalidCase> {};

// The message is compared word for word, so rewording an error in the compiler means changing the
// table too.
TEST_P(GlobInvalid, ReportsReason) {
    const auto& c = GetParam();
    const auto glob = compile_glob(c.glob);
    ASSERT_FALSE(glob.ok()) << c.glob;
    EXPECT_EQ(glob.error().kind, ErrorKind::InvalidInput);
    EXPECT_EQ(glob.error().message, c.message);
}

// "[]" counts as unclosed because its "]" is taken as the first member of the class, which leaves
// nothing to close it.
INSTANTIATE_TEST_SUITE_P(Errors, GlobInvalid,
                         ::testing::Values(InvalidCase{"src/[ab", "unclosed character class; missing ']'"},
                                           InvalidCase{"[", "unclosed character class; missing ']'"},
                                           InvalidCase{"[]", "unclosed character class; missing ']'"},
                                           InvalidCase{"[z-a]", "invalid range; 'z' > 'a'"},
                                           InvalidCase{"{a,b", "unclosed alternate group; missing '}'"},
                                           InvalidCase{"a}", "unopened alternate group; missing '{'"},
                                           InvalidCase{"abc\\", "dangling '\\'"}));

// Each matching path fits just one member, so all three globs must take part for the test to pass;
// "docs/c.txt" misses the class by one letter.
TEST(GlobSet, MatchesAnyMember) {
    std::vector<Glob> globs;
    for (std::string_view text : {"src/**", "*.md", "docs/[ab].txt"}) globs.push_back(compile_glob(text).value());
    const auto set = GlobSet::build(globs);
    ASSERT_TRUE(set.ok());
    EXPECT_EQ(set->size(), 3u);
    EXPECT_TRUE(set->matches("src/a/b.ts"));
    EXPECT_TRUE(set->matches("x/README.md"));
    EXPECT_TRUE(set->matches("docs/a.txt"));
    EXPECT_FALSE(set->matches("docs/c.txt"));
    EXPECT_FALSE(set->matches("lib/a.ts"));
}

// More globs than one program holds: each is matched, and the size counts them all.
TEST(GlobSet, ALongListIsMatchedWhole) {
    std::vector<Glob> globs;
    for (int i = 0; i < 5'000; ++i) globs.push_back(compile_glob("dir" + std::to_string(i) + "/**/*.x").value());
    const auto set = GlobSet::build(globs);
    ASSERT_TRUE(set.ok());
    EXPECT_EQ(set->size(), 5'000u);
    for (const char* path : {"dir0/a.x", "dir2600/b/c.x", "dir4999/d.x"}) EXPECT_TRUE(set->matches(path)) << path;
    EXPECT_FALSE(set->matches("dir5000/a.x"));
}

// Building from no globs succeeds, and the result refuses even the empty path, which a lone "**"
// would accept.
TEST(GlobSet, EmptySetMatchesNothing) {
    const auto set = GlobSet::build({});
    ASSERT_TRUE(set.ok());
    EXPECT_TRUE(set->empty());
    EXPECT_FALSE(set->matches(""));
}

// Both globs have the same shape and differ only in the option, so a set that applied one rule to
// all its members would fail one of the two checks.
TEST(GlobSet, KeepsEachMembersSeparatorRule) {
    std::vector<Glob> globs{compile_glob("a/*", {.literal_separator = true}).value(), compile_glob("b/*").value()};
    const auto set = GlobSet::build(globs).value();
    EXPECT_FALSE(set.matches("a/x/y"));
    EXPECT_TRUE(set.matches("b/x/y"));
}

TEST(Glob, LinearTimeOnPathologicalInput) {
    // Exponential for naive backtracking matchers.
    const auto glob = compile_glob("*a*a*a*a*a*a*a*a*a*a*b").value();
    // There is no "b" in the text, so a backtracking matcher would try every way of sharing the
    // letters among the stars before giving up. No time limit is set: a slow matcher shows as a
    // test that does not end.
    EXPECT_FALSE(glob.matches(std::string(20000, 'a')));
}

TEST(Glob, KeepsPatternAsWritten) { EXPECT_EQ(compile_glob("src/*.ts").value().pattern(), "src/*.ts"); }

}  // namespace
}  // namespace corv::glob
