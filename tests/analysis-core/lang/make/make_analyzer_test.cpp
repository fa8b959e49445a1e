// The Makefile analyser on small texts: includes, variables, targets and the
// lines that yield nothing.
#include <gtest/gtest.h>

#include "lang/make/analyze_makefile.h"
#include "lang/make/patterns.h"
#include "tests/analysis-core/lang/lang_test_summary.h"

namespace corv::testing {
namespace {

using lang::make::analyze_makefile;

// Each case pairs a Makefile text with the import and export summaries expected from
// analyze_makefile, and one parameterised test runs them all. The summaries are compared as whole
// lists, so order and repeats count. The last test tries the underlying patterns directly, where a
// wrong match or capture group shows more plainly than in a record.
struct MakeCase {
    std::string name;
    std::string text;
    std::vector<std::string> imports;
    std::vector<std::string> exports;
};

class MakeAnalyzer : public ::testing::TestWithParam<MakeCase> {};

TEST_P(MakeAnalyzer, Records) {
    const MakeCase& c = GetParam();
    snapshot::FileAnalysis record = analyze_makefile(c.text, "Makefile");
    EXPECT_EQ(record.path, "Makefile");
    EXPECT_EQ(import_summary(record), c.imports);
    EXPECT_EQ(export_summary(record), c.exports);
    // These hold for every include whatever its form: source_raw is already without quotes, and no
    // path is looked up, so "bare" depends on the text alone.
    for (const snapshot::ImportEntry& entry : record.imports) {
        EXPECT_EQ(entry.source_raw, entry.source);
        EXPECT_EQ(entry.kind, snapshot::ImportKind::Static);
        EXPECT_FALSE(entry.resolved_path);
    }
    for (const snapshot::ExportSymbol& symbol : record.exports) EXPECT_EQ(symbol.export_type, "named");
}

// A path is bare unless it starts with a dot, so rules/base.mk is bare and .env.mk is not.
// Variables need upper-case names, which is why cflags never appears. Repeats are dropped by name
// and kind together: a second "all:" is lost, but ALL may be both a variable and a target. A
// tab-indented line defines nothing, yet an include on it still counts.
const std::vector<MakeCase> kCases = {
    {"include_list_and_comment", "include a.mk 'b.mk' # more\n", {"a.mk@1 bare", "b.mk@1 bare"}, {}},
    {"double_quotes", "include \"c.mk\"\n", {"c.mk@1 bare"}, {}},
    {"include_forms", "-include .env.mk\nsinclude ../common.mk\ninclude rules/base.mk\n",
     {".env.mk@1", "../common.mk@2", "rules/base.mk@3 bare"}, {}},
    {"words_not_interpreted", "include $(wildcard *.mk)\n", {"$(wildcard@1 bare", "*.mk)@1 bare"}, {}},
    {"recipe_include_still_counts", "all:\n\tinclude x.mk\n", {"x.mk@2 bare"}, {"all target 1"}},
    {"repeated_include_keeps_first", "include a.mk\ninclude a.mk b.mk\n", {"a.mk@1 bare", "b.mk@2 bare"}, {}},
    {"indented_include", "  include a.mk\n", {"a.mk@1 bare"}, {}},
    {"commented_include", "# include a.mk\n", {}, {}},
    {"variables", "CC ?= clang\nCFLAGS += -O2\nLIBS:=m\ncflags = -O2\ncflags := -O2\n", {},
     {"CC var 1", "CFLAGS var 2", "LIBS var 3"}},
    {"targets", "all: build test\n.PHONY: all clean\nfoo:: bar\n", {},
     {"all target 1", ".PHONY special_target 2", "foo target 3"}},
    {"special_targets", ".IGNORE:\n.DEFAULT:\n.SUFFIXES:\n.other:\n", {},
     {".IGNORE special_target 1", ".DEFAULT special_target 2", ".SUFFIXES special_target 3", ".other target 4"}},
    {"unmatched_rules", "a b: c\n%.o: %.c\nbuild/out: x\nX := 1\n", {}, {"X var 4"}},
    {"first_definition_kept", "all:\nALL = 1\nall: more\nall = 2\n", {}, {"all target 1", "ALL var 2"}},
    {"variable_and_target_same_name", "ALL = 1\nALL:\n", {}, {"ALL var 1", "ALL target 2"}},
    {"recipe_lines_never_define", "x:\n\tCC = gcc\n\tall: y\n", {}, {"x target 1"}},
    {"crlf_lines", "include a.mk\r\nCC = c\r\n", {"a.mk@1 bare"}, {"CC var 2"}},
    {"trailing_comment_on_target", "all: x # done\n", {}, {"all target 1"}},
    {"empty", "", {}, {}},
    {"only_comments", "# one\n   # two\n", {}, {}},
    {"issue_fixture",
     "include a.mk 'b.mk' # more\nCC ?= clang\n.PHONY: all clean\nall: build test\n\t@echo include x.mk\ncflags = -O2\n",
     {"a.mk@1 bare", "b.mk@1 bare"}, {"CC var 2", ".PHONY special_target 3", "all target 4"}},
};

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, MakeAnalyzer, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// The recipe line of the fixture says "@echo include x.mk": the include
// pattern is anchored, so it does not match there.
TEST(MakePatterns, Captures) {
    auto target = lang::make::make_target().captures("all: build test");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->str(1), "all");
    // The second group starts after the blank that follows the colon.
    EXPECT_EQ(target->str(2), "build test");
    // ":=" also begins with a colon; if the target pattern took it, X would be listed as a target
    // as well as a variable.
    EXPECT_FALSE(lang::make::make_target().is_match("X := 1"));
    EXPECT_FALSE(lang::make::make_variable().is_match("cc = gcc"));
    auto variable = lang::make::make_variable().captures("CC ?= clang");
    ASSERT_TRUE(variable);
    // The operator is a group of its own, so "?=" must be taken whole and not as "=" with a stray
    // "?".
    EXPECT_EQ(variable->str(2), "?=");
    EXPECT_FALSE(lang::make::make_include().is_match("@echo include x.mk"));
}

}  // namespace
}  // namespace corv::testing
