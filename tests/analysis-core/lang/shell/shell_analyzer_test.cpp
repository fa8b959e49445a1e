// The shell-script analyser on small texts: sourced files, definitions,
// commands run, comment removal and the command-word table.
#include <gtest/gtest.h>

#include "lang/shell/analyze_shell_script.h"
#include "lang/shell/command_words.h"
#include "lang/shell/comments.h"
#include "lang/shell/patterns.h"
#include "tests/analysis-core/lang/lang_test_summary.h"

namespace corv::testing {
namespace {

using lang::shell::analyze_shell_script;

// One script text and the records expected from it. An import is written as source@line, with `
// bare` added when the path has no leading `./`; an export is name, kind and line. The lists are
// compared as vectors, so order and repeats count as much as content.
struct ShellCase {
    std::string name;
    std::string text;
    std::vector<std::string> imports;
    std::vector<std::string> exports;
    std::vector<std::string> commands;
};

class ShellAnalyzer : public ::testing::TestWithParam<ShellCase> {};

// The text goes straight to the analyser under a fixed file name, so no case depends on a sourced
// file existing.
TEST_P(ShellAnalyzer, Records) {
    const ShellCase& c = GetParam();
    snapshot::FileAnalysis record = analyze_shell_script(c.text, "run.sh");
    EXPECT_EQ(import_summary(record), c.imports);
    EXPECT_EQ(export_summary(record), c.exports);
    EXPECT_EQ(record.local_uses, c.commands);
}

const std::vector<ShellCase> kCases = {
    {"source_forms", "source ./lib/common.sh\n. utils.sh # shared\nsource .\nsource ..\n",
     // "." is no word, so the first word of ". utils.sh" is taken as its command.
     {"./lib/common.sh@1", "utils.sh@2 bare"}, {}, {"utils"}},
    {"source_quoted_once", "source \"lib/util.sh\"\nsource lib/util.sh\n", {"lib/util.sh@1 bare"}, {}, {}},
    {"functions", "function deploy {\n}\ndeploy() {\n}\nbuild ( ) {\n}\n", {}, {"deploy function 1", "build function 5"},
     {}},
    {"exports", "export API_URL=x\ndeclare -x API_URL\ndeclare -x OTHER\n", {}, {"API_URL env 1", "OTHER env 3"},
     {}},
    {"prefix_words", "if grep -q x f; then npm test; fi\n", {}, {}, {"grep", "npm"}},
    {"assignments_before_command", "FOO=1 BAR=2 make all\n", {}, {}, {"make"}},
    {"assignment_as_argument", "make CC=clang\n", {}, {}, {}},
    {"only_assignments", "A=1 B=2\n", {}, {}, {}},
    {"substitution", "VERSION=$(git describe)\n", {}, {}, {"git"}},
    {"trap_name", "trap cleanup EXIT\n", {}, {}, {"cleanup"}},
    {"trap_quoted_command", "trap 'rm -f x' EXIT\n", {}, {}, {"rm"}},
    {"path_first_word", "./scripts/build.sh\n", {}, {}, {"scripts"}},
    {"function_line_skipped", "deploy() { build; }\n", {}, {"deploy function 1"}, {}},
    {"case_branch", "case $1 in\n  start) run_server --port 1 ;;\nesac\n", {}, {}, {"run_server", "port"}},
    {"pipes_and_lists", "cat f | sort && uniq || wc -l\n", {}, {}, {"cat", "sort", "uniq", "wc"}},
    {"builtins_and_repeats", "echo hi\ncd /tmp\ngit pull\ngit push\n", {}, {}, {"git"}},
    {"comment_only_line", "# npm install\n", {}, {}, {}},
    {"quoted_hash_kept", "echo '#not a comment' # comment\n", {}, {}, {}},
    {"empty", "", {}, {}, {}},
    {"issue_fixture",
     "#!/bin/sh\nsource ./lib/common.sh\nexport API_URL=https://example.test\ndeploy() {\n"
     "  if grep -q x f; then npm test; fi\n  FOO=1 make all\n  trap cleanup EXIT; VERSION=$(git describe)\n}\n",
     {"./lib/common.sh@2"}, {"API_URL env 3", "deploy function 4"}, {"grep", "npm", "make", "git", "cleanup"}},
};

// Uses the name field as the test name, so it must be unique in the table and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, ShellAnalyzer, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// The kept text is everything before the comment sign, including the space in front of it, because
// nothing is trimmed.
struct CommentCase {
    std::string line;
    std::string kept;
};

class ShellComments : public ::testing::TestWithParam<CommentCase> {};

TEST_P(ShellComments, Cut) { EXPECT_EQ(lang::shell::without_comment(GetParam().line), GetParam().kept); }

// A hash is text inside quotes, after a backslash and in the expansions `${#arr}` and `$#`. The
// last case guards the quote tracking: the apostrophe in `"it's"` must not open a single-quoted
// string, or the comment behind it would be kept.
INSTANTIATE_TEST_SUITE_P(Lines, ShellComments,
                         ::testing::Values(CommentCase{"echo '#not a comment' # c", "echo '#not a comment' "},
                                           CommentCase{"echo \"a#b\" #c", "echo \"a#b\" "},
                                           CommentCase{"echo ${#arr}", "echo ${#arr}"},
                                           CommentCase{"echo $#", "echo $#"},
                                           CommentCase{"foo#bar", "foo"},
                                           CommentCase{"# all", ""},
                                           CommentCase{"echo \\# x", "echo \\# x"},
                                           CommentCase{"echo \"it's\" # c", "echo \"it's\" "}));

TEST(ShellCommandWords, RecordsEachCommandOnce) {
    std::vector<std::string> commands;
    // The list passed in is also what repeats are checked against, so the second `git` is dropped.
    // `cd` and the empty word are ignored, while `Echo` is kept because the word table is matched
    // with case.
    for (const char* word : {"git", "cd", "git", "make", "", "Echo"}) lang::shell::record_shell_command(word, commands);
    EXPECT_EQ(commands, (std::vector<std::string>{"git", "make", "Echo"}));
    EXPECT_TRUE(lang::shell::is_shell_non_command_word("readonly"));
    EXPECT_FALSE(lang::shell::is_shell_non_command_word("coproc"));
}

// The function pattern has one group per style: group 1 for the `function` keyword and group 2 for
// the parentheses. Only the group of the style that matched is set, so code reading the name has
// to look at both.
TEST(ShellPatterns, Captures) {
    auto keyword = lang::shell::shell_function().captures("function deploy {");
    ASSERT_TRUE(keyword);
    EXPECT_EQ(keyword->str(1), "deploy");
    EXPECT_FALSE(keyword->get(2));
    auto parens = lang::shell::shell_function().captures("deploy() {");
    ASSERT_TRUE(parens);
    EXPECT_EQ(parens->str(2), "deploy");
    EXPECT_EQ(lang::shell::shell_source().captures(". ./env.sh")->str(1), "./env.sh");
    // The group holds the path without its quotes, so quoted and unquoted forms compare equal.
    EXPECT_EQ(lang::shell::shell_source().captures("source \"lib/util.sh\"")->str(1), "lib/util.sh");
}

}  // namespace
}  // namespace corv::testing
