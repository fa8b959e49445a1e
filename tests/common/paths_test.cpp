/*
 * Pins down how paths are handled as text: split into components, compared, taken apart, joined
 * and rebuilt. Most expectations rest on comparing component by component rather than byte by
 * byte, so doubled separators, inner "." and a trailing "/" make no difference, while ".." is kept
 * as a component and not resolved. Tables of cases drive the prefix, parts and join checks; the
 * remaining tests spell out single rules.
 */
#include "common/paths/paths.h"

#include <gtest/gtest.h>

namespace corv::paths {
namespace {

using Kind = ComponentKind;

TEST(Components, CollapseSeparatorsAndInnerDots) {
    // ".." stays next to the "b" before it: folding "b/.." away would change the target wherever
    // "b" is a symbolic link.
    const std::vector<Component> expected{{Kind::normal, "a"}, {Kind::normal, "b"}, {Kind::parent_dir, ".."}, {Kind::normal, "c"}};
    EXPECT_EQ(components("a//b/./../c/"), expected);
}

TEST(Components, RootAndLeadingDot) {
    const std::vector<Component> absolute{{Kind::root_dir, "/"}, {Kind::normal, "a"}};
    EXPECT_EQ(components("//./a"), absolute);
    // A "." survives only as the first component of a relative path; behind the root, as in
    // "//./a", it is dropped.
    const std::vector<Component> dotted{{Kind::cur_dir, "."}, {Kind::normal, "a"}};
    EXPECT_EQ(components("./a"), dotted);
    EXPECT_EQ(components(".").size(), 1u);
    EXPECT_TRUE(components("").empty());
    // ".a" is a name, not a "." component
    EXPECT_EQ(components(".a"), (std::vector<Component>{{Kind::normal, ".a"}}));
}

struct PrefixCase {
    std::string_view path;
    std::string_view base;
    // Absent when base is no prefix of path, but an empty text when the two are equal, so callers
    // can tell these apart.
    std::optional<std::string_view> rest;
};

class StripPrefix : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(StripPrefix, ComponentWise) {
    const auto& c = GetParam();
    EXPECT_EQ(strip_prefix(c.path, c.base), c.rest) << c.path << " - " << c.base;
    EXPECT_EQ(starts_with(c.path, c.base), c.rest.has_value());
}

// The rest keeps the spelling of the path: "/repo//x/./y/" without "/repo" gives "x/./y", trimmed
// at both ends but with its inner dot. "./a/b" does not start with "a", since its leading "." is a
// component too, and "srcfoo" does not start with "src", since a component matches whole or not at
// all.
INSTANTIATE_TEST_SUITE_P(
    Paths, StripPrefix,
    ::testing::Values(PrefixCase{"src/a.ts", "src", "a.ts"}, PrefixCase{"srcfoo/a.ts", "src", std::nullopt},
                      PrefixCase{"/repo/src/a.ts", "/repo", "src/a.ts"}, PrefixCase{"/repo/src", "/repo/", "src"},
                      PrefixCase{"/repo", "/repo", ""}, PrefixCase{"/repo//x/./y/", "/repo", "x/./y"},
                      PrefixCase{"a/b", "", "a/b"}, PrefixCase{"/a", "/", "a"}, PrefixCase{"/a", "a", std::nullopt},
                      PrefixCase{"a", "/a", std::nullopt}, PrefixCase{"./a/b", "a", std::nullopt},
                      PrefixCase{"a/./b", "a/b", ""}, PrefixCase{"a", "a/b", std::nullopt},
                      PrefixCase{"a/../b", "a", "../b"}, PrefixCase{"/repo/srcx/a", "/repo/src", std::nullopt},
                      PrefixCase{"/repo/src/a/b", "/repo/src", "a/b"}, PrefixCase{"/repo/src", "/repo/src/a", std::nullopt}));

TEST(EndsWith, ComponentWise) {
    EXPECT_TRUE(ends_with("/r/src/index.ts", "src/index.ts"));
    EXPECT_FALSE(ends_with("/r/mysrc/index.ts", "src/index.ts"));
    EXPECT_TRUE(ends_with("a/b/", "b"));
    // The root is a component of its own, so a suffix that begins with "/" cannot match the end of
    // a relative path.
    EXPECT_FALSE(ends_with("a/b", "/a/b"));
}

// Absent and empty mean different things here. An empty parent belongs to a single relative
// component such as "a", an absent one to "/" or "". An empty extension belongs to a name ending
// in a dot, an absent one to a name without any.
struct PartsCase {
    std::string_view path;
    std::optional<std::string_view> parent;
    std::optional<std::string_view> name;
    std::optional<std::string_view> stem;
    std::optional<std::string_view> extension;
};

class Parts : public ::testing::TestWithParam<PartsCase> {};

TEST_P(Parts, ParentNameStemExtension) {
    const auto& c = GetParam();
    EXPECT_EQ(parent(c.path), c.parent) << c.path;
    EXPECT_EQ(file_name(c.path), c.name) << c.path;
    EXPECT_EQ(file_stem(c.path), c.stem) << c.path;
    EXPECT_EQ(extension(c.path), c.extension) << c.path;
}

constexpr std::nullopt_t none = std::nullopt;

// The extension begins at the last dot, unless that dot opens the name: "a.tar.gz" splits into
// "a.tar" and "gz", "..a" into "." and "a", and ".bashrc" is all stem. A trailing "." is passed
// over, so "a/." is named "a", whereas a path ending in ".." has no name at all.
INSTANTIATE_TEST_SUITE_P(
    Paths, Parts,
    ::testing::Values(PartsCase{"src/a.ts", "src", "a.ts", "a", "ts"}, PartsCase{"a", "", "a", "a", none},
                      PartsCase{"/", none, none, none, none}, PartsCase{"", none, none, none, none},
                      PartsCase{"/a", "/", "a", "a", none}, PartsCase{"a/b/", "a", "b", "b", none},
                      PartsCase{".bashrc", "", ".bashrc", ".bashrc", none},
                      PartsCase{"x/a.tar.gz", "x", "a.tar.gz", "a.tar", "gz"}, PartsCase{"a.", "", "a.", "a", ""},
                      PartsCase{"..a", "", "..a", ".", "a"}, PartsCase{"a/..", "a", none, none, none},
                      PartsCase{"a/.", "", "a", "a", none}, PartsCase{"./a", ".", "a", "a", none},
                      PartsCase{".", "", none, none, none}, PartsCase{"a//b.d.ts", "a", "b.d.ts", "b.d", "ts"},
                      PartsCase{"a/.../b.ts", "a/...", "b.ts", "b", "ts"}, PartsCase{"a/./b", "a", "b", "b", none}));

struct JoinCase {
    std::string_view base;
    std::string_view child;
    std::string_view expected;
};

class Join : public ::testing::TestWithParam<JoinCase> {};

TEST_P(Join, AbsoluteRightReplaces) { EXPECT_EQ(join(GetParam().base, GetParam().child), GetParam().expected); }

// Joining does not tidy up: "/r" with "../x" keeps its "..", and normalize is the separate step
// for dots and doubled separators. A slash is added only where the base lacks one, and an empty
// child still adds it, giving "a/".
INSTANTIATE_TEST_SUITE_P(Paths, Join,
                         ::testing::Values(JoinCase{"a", "b", "a/b"}, JoinCase{"a/", "b", "a/b"}, JoinCase{"", "b", "b"},
                                           JoinCase{"a", "/b", "/b"}, JoinCase{"/r", "./x", "/r/./x"},
                                           JoinCase{"/r", "../x", "/r/../x"}, JoinCase{"a", "", "a/"}));

TEST(Normalize, RebuildsFromComponents) {
    EXPECT_EQ(normalize("a//b/./c/"), "a/b/c");
    // The leading "." is kept, so "./a/b" and "a/b" are still different texts after normalizing.
    EXPECT_EQ(normalize("./a/./b"), "./a/b");
    EXPECT_EQ(normalize("/./a"), "/a");
    EXPECT_EQ(normalize("//"), "/");
    EXPECT_EQ(normalize("a/../b"), "a/../b");
    EXPECT_EQ(normalize(""), "");
}

TEST(Normalize, GlobAnchoringCollapsesDotSegments) {
    // The root joined with "./src/*.ts" reads as the root joined with "src/*.ts".
    EXPECT_EQ(normalize(join("/repo", "./src/*.ts")), "/repo/src/*.ts");
}

TEST(Helpers, ParentDirComponent) {
    EXPECT_TRUE(has_parent_dir_component("a/../b"));
    EXPECT_TRUE(has_parent_dir_component(".."));
    EXPECT_FALSE(has_parent_dir_component("a/..b/c.."));
    EXPECT_FALSE(has_parent_dir_component("/a/./b"));
    EXPECT_TRUE(stays_below_base("a/./b"));
    EXPECT_TRUE(stays_below_base("a/..b"));
    // Refused although it would resolve to a place inside the base. "..b" passes above because it
    // is an ordinary name.
    EXPECT_FALSE(stays_below_base("a/../b"));
    EXPECT_FALSE(stays_below_base("/a"));
}

TEST(Helpers, SlashesAndLeadingDots) {
    EXPECT_EQ(to_slash("a\\b\\c"), "a/b/c");
    EXPECT_EQ(strip_leading_dot_slash("././src/a.ts"), "src/a.ts");
    // A backslash does not count as a separator here, so this text stays whole until to_slash has
    // turned it.
    EXPECT_EQ(strip_leading_dot_slash(".\\src"), ".\\src");
    EXPECT_EQ(strip_leading_dot_slash("../a"), "../a");
    EXPECT_TRUE(is_absolute("/a"));
    EXPECT_FALSE(is_absolute("a/b"));
}

TEST(Helpers, QueryTargetStem) {
    // Leading "./" go first and leading slashes after them: ".//a" passes through "/a" to "a",
    // while "//./a" loses its slashes and keeps the "./" that stood behind them.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"./a", "a"}, {"././a", "a"}, {"/a", "a"}, {".//a", "a"}, {"a/", "a/"}, {"./", ""}, {"//./a", "./a"}};
    for (const auto& [typed, stem] : cases) EXPECT_EQ(query_target_stem(typed), stem) << typed;
}

TEST(Native, InvalidBytesAreReplaced) {
    // The lone byte FF is not valid UTF-8 and comes back as U+FFFD, the three bytes EF BF BD. The
    // result is valid text but no longer spells the native name, so it cannot be turned back into
    // it.
    EXPECT_EQ(from_native(std::filesystem::path("dir/a\xFF.ts")), "dir/a\xEF\xBF\xBD.ts");
    EXPECT_EQ(from_native(to_native("/x/y")), "/x/y");
}

}  // namespace
}  // namespace corv::paths
