// The shell pass: cleaning (comments, heredocs), `source` words and their
// candidates, case-branch calls, and a run over a small repository.
#include "passes/semantic/shell_semantics.h"

#include <gtest/gtest.h>

#include "tests/analysis-core/passes/semantic_fixture.h"

namespace corv::analyzer::semantic {
namespace {

struct TextCase {
    std::string input;
    std::string expected;
};

TEST(CleanShellText, DropsCommentsAndBlanksHeredocs) {
    // A `#` opens a comment only at the start of a word outside quotes, so `a#b`, `$#` and `${#x}`
    // survive. With `<<-` a tab-indented END closes the heredoc; with plain `<<` it doesn't, and
    // the text is blanked up to the unindented END. A heredoc that never closes is blanked to the
    // end of the text. CRLF becomes LF, and a last line without a newline gets one.
    const std::vector<TextCase> cases = {
        {"echo \"a # b\"\n", "echo \"a # b\"\n"},
        {"echo a # b\n", "echo a \n"},
        {"echo a#b $# ${#x}\n", "echo a#b $# ${#x}\n"},
        {"echo 'it''s' # c\n", "echo 'it''s' \n"},
        {"cat <<EOF\nsource x.sh\n$BUILD_DIR\nEOF\nafter\n", "cat \n\n\n\nafter\n"},
        {"cat <<- 'END'\n\t\tEND\nafter\n", "cat \n\nafter\n"},
        {"cat << \"END\"\n\tEND\nstill\nEND\n", "cat \n\n\n\n"},
        {"cat <<< \"$x\"\nhidden\n$x\nshown\n", "cat <\n\n\nshown\n"},
        {"cat <<EOF\nnever ends\n", "cat \n\n"},
        {"a\r\nb", "a\nb\n"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(clean_shell_text(c.input), c.expected) << c.input;
}

// The first word ends at an unquoted space or `;`, loses its enclosing quotes and keeps an escaped
// space with its backslash. The candidate is the fixed tail that can be matched against repository
// paths: `${DIR}/env.sh` leaves `/env.sh`, while `$CONFIG` is all variable and leaves nothing.
TEST(SourceWords, FirstWordAndCandidate) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        // argument of `source`, first word, candidate
        {"./helpers.sh", "./helpers.sh", "./helpers.sh"},
        {"\"$(dirname \"$0\")/lib/common.sh\"", "$(dirname \"$0\")/lib/common.sh", "/lib/common.sh"},
        {"\"$CONFIG\"", "$CONFIG", ""},
        {"${DIR}/env.sh; echo", "${DIR}/env.sh", "/env.sh"},
        {"lib/a\\ b.sh other", "lib/a\\ b.sh", "lib/a\\ b.sh"},
        {"'quoted file.sh' x", "quoted file.sh", "quoted file.sh"},
        {"$(cd $(dirname $0) && pwd)/x.sh", "$(cd $(dirname $0) && pwd)/x.sh", "&& pwd)/x.sh"},
        {"..", "", ""},
        {".", "", ""},
    };
    // The candidate is computed from the expected word, not from the first function's result, so a
    // failure points at the function that caused it.
    for (const auto& [argument, word, candidate] : cases) {
        EXPECT_EQ(first_source_word(argument), word) << argument;
        EXPECT_EQ(source_candidate(word), candidate) << argument;
    }
}

TEST(CaseBranchCalls, OneCallPerBranchLine) {
    const std::string script =
        "case \"$1\" in\n"                   // 1
        "  build) do_build \"$1\" ;;\n"      // 2
        "  start)\n"                         // 3
        "    run_start ;;\n"                 // 4
        "  *) echo \"unknown\"; usage ;;\n"  // 5
        "  run) FOO=1 ./run.sh ;;\n"         // 6
        "  x) cd dir && make ;;\n"           // 7
        "  (y) skip ;;\n"                    // 8
        "  z) { grouped; } ;;\n"             // 9
        "  inner) case $2 in\n"              // 10
        "      a) nested_a ;;\n"             // 11
        "    esac ;;\n"                      // 12
        "esac\n"                             // 13
        "  outside) not_a_branch ;;\n"       // 14
        "case $x in a) foo ;; esac\n"        // 15
        "  b) after_one_liner ;;\n"          // 16
        "esac\n";                            // 17
    const std::vector<std::pair<std::uint32_t, std::string>> expected = {
        {2, "do_build"}, {5, "usage"}, {7, "cd"}, {10, "case"}, {11, "nested_a"}, {16, "after_one_liner"}};
    EXPECT_EQ(case_branch_calls(script), expected);
}

TEST(ShellSemantics, TagsReachesAndCollectsEnvironment) {
    PassFixture fixture;
    fixture.add(record("bin/tool.sh", "shell", {{"main"}, {"usage"}, {"_err"}}),
                "#!/bin/sh\n. ./helpers.sh\nsource \"$(dirname \"$0\")/lib/common.sh\"\n"
                "case \"$1\" in\n  build) do_build \"$1\" ;;\nesac\necho ${HOME} $PATH $HOME $lower $1\n");
    fixture.add(record("bin/helpers.sh", "shell", {{"helper"}}), "helper() { :; }\n");
    fixture.add(record("lib/common.sh", "shell", {{"common"}}), "common() { :; }\n");
    // A second file ending in lib/common.sh. The directory part of the `source` argument is
    // computed at run time, so both files are marked as included instead of one being picked.
    fixture.add(record("other/lib/common.sh", "shell", {{"twin"}}), "twin() { :; }\n");
    fixture.add(record("build.sh", "shell", {{"do_build"}, {"usage"}}), "do_build() { echo $PATH; }\n");
    // Has a record but no text. Its symbol is still tagged, because tags come from symbol names,
    // and the pass still succeeds.
    fixture.add(record("gone.sh", "shell", {{"die"}}), std::nullopt);
    snapshot::SemanticFacts facts;
    ASSERT_TRUE(fixture.run(run_shell_semantics, facts));

    EXPECT_EQ(tag_names(facts, "bin/tool.sh::_err"), std::vector<std::string>{"error"});
    EXPECT_EQ(tag_names(facts, "gone.sh::die"), std::vector<std::string>{"die"});
    // The edge leaves the handler file empty although build.sh defines do_build; the link to that
    // file shows up in the reachability reasons instead.
    ASSERT_EQ(facts.dispatch_edges.size(), 1u);
    EXPECT_EQ(facts.dispatch_edges[0], (snapshot::DispatchEdge{"bin/tool.sh", 5, snapshot::DispatchKind::CaseStatement,
                                                               "do_build", std::nullopt}));

    using namespace snapshot::reach_reason;
    const auto& reasons = facts.reachability.reasons;
    EXPECT_EQ(reasons.at("bin/helpers.sh::helper"), snapshot::ReachReason(SourceInclude{"bin/tool.sh"}));
    EXPECT_EQ(reasons.at("lib/common.sh::common"), snapshot::ReachReason(SourceInclude{"bin/tool.sh"}));
    EXPECT_EQ(reasons.at("other/lib/common.sh::twin"), snapshot::ReachReason(SourceInclude{"bin/tool.sh"}));
    EXPECT_EQ(reasons.at("build.sh::do_build"),
              snapshot::ReachReason(DispatchHandler{"bin/tool.sh", snapshot::DispatchKind::CaseStatement}));
    EXPECT_EQ(reasons.at("build.sh::usage"),
              snapshot::ReachReason(IdiomRuntimeRole{snapshot::RuntimeRole::UserFacing}));
    EXPECT_EQ(reasons.at("bin/tool.sh::main"),
              snapshot::ReachReason(IdiomRuntimeRole{snapshot::RuntimeRole::PrimaryEntrypoint}));

    // `$lower` and `$1` make no contract. HOME appears twice in bin/tool.sh, yet the file is
    // listed once.
    ASSERT_EQ(facts.env_contracts.size(), 2u);
    EXPECT_EQ(facts.env_contracts[0].name, "HOME");
    EXPECT_EQ(facts.env_contracts[0].used_in_files, std::vector<std::string>{"bin/tool.sh"});
    EXPECT_EQ(facts.env_contracts[1].name, "PATH");
    EXPECT_EQ(facts.env_contracts[1].used_in_files, (std::vector<std::string>{"bin/tool.sh", "build.sh"}));
    EXPECT_TRUE(facts.env_contracts[1].occurrences.empty());
}

// A path with `..` is an error, unlike a file that merely has no text, and it stops the pass at
// the second of three files. The variable from a.sh and the tag of c.sh remain, so symbols are
// tagged before their file is read. Nothing is written for d.sh, and no symbol counts as reached,
// not even `usage` in a.sh, since reachability is filled in only after the files have been gone
// through.
TEST(ShellSemantics, ReadErrorEndsThePassKeepingWhatWasWritten) {
    PassFixture fixture;
    fixture.add(record("a.sh", "shell", {{"usage"}}), "echo $HOME\n");
    fixture.add(record("b/../c.sh", "shell", {{"die"}}), std::nullopt);
    fixture.add(record("d.sh", "shell", {{"log"}}), "echo\n");
    snapshot::SemanticFacts facts;
    Result<void> ran = fixture.run(run_shell_semantics, facts);
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error().message, "parent-dir traversal in semantic input path: b/../c.sh");
    EXPECT_EQ(facts.env_contracts.size(), 1u);
    EXPECT_EQ(tag_names(facts, "b/../c.sh::die"), std::vector<std::string>{"die"});
    EXPECT_TRUE(tag_names(facts, "d.sh::log").empty());
    EXPECT_TRUE(facts.reachability.reached_symbols.empty());
}

}  // namespace
}  // namespace corv::analyzer::semantic
