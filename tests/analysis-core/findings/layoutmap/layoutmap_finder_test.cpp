// The layout-map finder: the line scans of style sheets and styled
// templates, the exclude patterns, and the walk over a small tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "findings/layoutmap/finder.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::findings::layoutmap {
namespace {

namespace fs = std::filesystem;

// "kind selector line value" per finding.
std::vector<std::string> summary(const std::vector<LayoutItem>& items) {
    std::vector<std::string> out;
    for (const LayoutItem& item : items) {
        // The enum value indexes the name table, so the names must stay in the order of
        // LayoutKind.
        std::string text = std::string(layout_kind_names[static_cast<std::size_t>(item.kind)]) + " [" + item.selector +
                           "] " + item.file + ":" + std::to_string(item.line);
        // The z-index and the position are printed only for the kind they belong to, which keeps
        // the expected strings short.
        if (item.kind == LayoutKind::z_index) text += " " + std::to_string(item.z_index);
        if (item.kind == LayoutKind::sticky) text += " " + item.position;
        out.push_back(std::move(text));
    }
    return out;
}

// One scan: the text, the options it runs with and the expected summary lines. The style and the
// script scans share this type.
struct ScanCase {
    std::string name;
    std::string text;
    LayoutmapOptions options;
    std::vector<std::string> found;
};

class LayoutStyleScan : public ::testing::TestWithParam<ScanCase> {};

// The file name is fixed to a.css, so the expected strings can spell it out.
TEST_P(LayoutStyleScan, Finds) {
    EXPECT_EQ(summary(scan_style_text(GetParam().text, "a.css", GetParam().options)), GetParam().found);
}

// A selector is taken from a line that opens a block and applies to the lines after it, so a
// one-line rule reports none and a nested rule keeps the outer one. "auto" and a number too large
// for 32 bits are passed over. "fixed" counts as sticky, but "inline-flex" is not flex. Within a
// line the findings come as z-index, sticky, grid, flex, whatever the order in the text. The
// no-break space U+00A0 is accepted as white space before the value.
const std::vector<ScanCase> kStyleCases = {
    {"block_selector", ".modal {\n  z-index: 9999;\n}\n", {}, {"z_index [.modal] a.css:2 9999"}},
    {"one_line_rule_has_no_selector", ".tip { z-index: 5; }\n", {}, {"z_index [] a.css:1 5"}},
    {"negative_auto_and_overflow", "a {\n z-index: -1;\n z-index: auto;\n z-index: 99999999999;\n}\n", {},
     {"z_index [a] a.css:2 -1"}},
    {"positions_and_displays",
     "h {\n position: sticky;\n position:fixed;\n display: grid;\n display:flex;\n display: inline-flex;\n}\n", {},
     {"sticky [h] a.css:2 sticky", "sticky [h] a.css:3 fixed", "grid [h] a.css:4", "flex [h] a.css:5"}},
    {"order_within_a_line", "b {\n display: flex; position: sticky; z-index: 3; display: grid;\n}\n", {},
     {"z_index [b] a.css:2 3", "sticky [b] a.css:2 sticky", "grid [b] a.css:2", "flex [b] a.css:2"}},
    {"nested_keeps_outer_selector", "@media (min-width: 1px) {\n  .x {\n    z-index: 2;\n  }\n}\n", {},
     {"z_index [@media (min-width: 1px)] a.css:3 2"}},
    {"zindex_only", "c {\n z-index: 1; position: fixed; display: grid;\n}\n", {.zindex_only = true},
     {"z_index [c] a.css:2 1"}},
    {"sticky_only", "c {\n z-index: 1; position: fixed; display: grid;\n}\n", {.sticky_only = true},
     {"sticky [c] a.css:2 fixed"}},
    {"grid_only", "c {\n z-index: 1; position: fixed; display: grid; display: flex;\n}\n", {.grid_only = true},
     {"grid [c] a.css:2"}},
    {"unicode_spaces", "d {\n z-index:\u00a07;\n}\n", {}, {"z_index [d] a.css:2 7"}},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, LayoutStyleScan, ::testing::ValuesIn(kStyleCases),
                         [](const auto& info) { return info.param.name; });

// A second class is needed because GoogleTest binds cases to the fixture class; with a shared one,
// each case would run through both scanners.
class LayoutScriptScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(LayoutScriptScan, Finds) {
    EXPECT_EQ(summary(scan_script_text(GetParam().text, "h.tsx", GetParam().options)), GetParam().found);
}

const std::vector<ScanCase> kScriptCases = {
    {"styled_component", "const Header = styled.div`position: sticky; z-index: 10;`;\n", {},
     {"z_index [Header] h.tsx:1 10", "sticky [Header] h.tsx:1 sticky"}},
    {"multi_line_template", "const Header = styled.div`\n  z-index: 10;\n`;\n", {}, {}},
    {"inline_before_component", "import styled from 'x';\nconst s = css`display: grid;`;\n", {},
     {"grid [(inline)] h.tsx:2"}},
    {"component_kept_for_later_lines", "let Box = styled(Base)``;\nconst t = css`display: flex`;\n", {},
     {"flex [Box] h.tsx:2"}},
    {"no_marker_no_scan", "const t = `z-index: 4`;\n", {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Lines, LayoutScriptScan, ::testing::ValuesIn(kScriptCases),
                         [](const auto& info) { return info.param.name; });

TEST(LayoutExclude, SubstringPatterns) {
    EXPECT_TRUE(is_excluded("src/legacy/old.css", "**/legacy/**"));
    // The pattern looks like a directory glob, but it reduces to the word "legacy" and is searched
    // for anywhere in the path, so a file name matches too.
    EXPECT_TRUE(is_excluded("app/legacy.css", "**/legacy/**"));
    EXPECT_TRUE(is_excluded("a/b.test.css", "*.test.css"));
    // A backslash in the path does not prevent a match with a pattern that ends in a slash.
    EXPECT_TRUE(is_excluded("vendor\\x.css", "vendor/"));
    // "vendor" also matches inside "vendors", because component borders are not respected.
    EXPECT_TRUE(is_excluded("a/vendors/x.css", "vendor"));
    EXPECT_FALSE(is_excluded("src/app.css", "*.test.css"));
    // A lone star excludes nothing, rather than everything.
    EXPECT_FALSE(is_excluded("src/app.css", "*"));
}

TEST(LayoutWalk, ChoosesFilesSkipsAndFilters) {
    testing::TempDir dir;
    const std::string rule = "x {\n  z-index: 10;\n  display: flex;\n}\n";
    // The files are written out of order to show that the findings come back sorted by path.
    // Besides node_modules, dist and .git, the folders mydist and .github yield nothing either,
    // and neither do a file named just ".css", the .txt file and a script without a styled marker.
    testing::write_fixture_files(dir.path(), {{"b.scss", rule},
                                              {"a.less", rule},
                                              {"sub/c.sass", rule},
                                              {"node_modules/lib/x.css", rule},
                                              {"dist/x.css", rule},
                                              {"mydist/x.css", rule},
                                              {".git/x.css", rule},
                                              {".github/x.css", rule},
                                              {".css", rule},
                                              {"notes.txt", rule},
                                              {"legacy/old.css", rule},
                                              {"app.ts", "const A = styled.div`z-index: 3; display: flex`;\n"},
                                              {"plain.js", "const t = `z-index: 4`;\n"}});
    // The link leads to sub, whose file must be reported once: nothing may appear under zlink.
    fs::create_directory_symlink(dir.path() / "sub", dir.path() / "zlink");
    LayoutmapOptions options;
    options.exclude = {"legacy"};
    // The minimum applies to z-index findings only. app.ts has z-index 3, which is dropped, while
    // the flex finding on the same line remains.
    options.min_zindex = 5;
    Result<std::vector<LayoutItem>> items = run_layoutmap(dir.path(), options);
    // The result must hold a value before the next line dereferences it.
    ASSERT_TRUE(items);
    EXPECT_EQ(summary(*items), (std::vector<std::string>{"z_index [x] a.less:2 10", "flex [x] a.less:3",
                                                          "flex [A] app.ts:1", "z_index [x] b.scss:2 10",
                                                          "flex [x] b.scss:3", "z_index [x] sub/c.sass:2 10",
                                                          "flex [x] sub/c.sass:3"}));
}

// The skip list applies below the root, so a root under a "build/" folder
// still yields its findings.
TEST(LayoutWalk, RootInsideASkippedName) {
    testing::TempDir dir;
    testing::write_fixture_files(dir.path(), {{"build/app/a.css", ".m {\n  z-index: 1;\n}\n"}});
    // The reported path is relative to the root that was passed in, so it is "a.css" without
    // "build/app".
    Result<std::vector<LayoutItem>> items = run_layoutmap(dir.path() / "build/app", {});
    ASSERT_TRUE(items);
    EXPECT_EQ(summary(*items), (std::vector<std::string>{"z_index [.m] a.css:2 1"}));
}

TEST(LayoutWalk, RootMustBeADirectory) {
    testing::TempDir dir;
    dir.write("file.css", "");
    Result<std::vector<LayoutItem>> missing = run_layoutmap(dir.path() / "nope", {});
    ASSERT_FALSE(missing);
    // A root that does not exist and a root that is a file are told apart by the error kind, so
    // callers can report them differently.
    EXPECT_EQ(missing.error().kind, ErrorKind::NotFound);
    Result<std::vector<LayoutItem>> file = run_layoutmap(dir.path() / "file.css", {});
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().kind, ErrorKind::NotADirectory);
}

TEST(LayoutWalk, SeveralOnlyFlagsFindNothing) {
    testing::TempDir dir;
    dir.write("a.css", "a {\n z-index: 1; position: fixed; display: grid;\n}\n");
    // Each "only" flag switches off the other kinds. Two together switch off each other's kind as
    // well, so the z-index and grid rules in the file both go unreported.
    Result<std::vector<LayoutItem>> items = run_layoutmap(dir.path(), {.zindex_only = true, .grid_only = true});
    ASSERT_TRUE(items);
    EXPECT_TRUE(items->empty());
}

}  // namespace
}  // namespace corv::findings::layoutmap
