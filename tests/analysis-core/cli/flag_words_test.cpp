// Words the command line used to accept silently or answer with the wrong
// cause: values outside an option's set, numbers too large, paths that do not
// exist, global flags before a jq filter, the options the full reference
// offers, and the quiet scan.
#include <string>
#include <vector>

#include "cli/command_help_texts.h"
#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

// Checks how the command line answers words that are wrong or in an unusual place, by exact
// message and exit status. Two tables feed the shared case runner: the first holds bad option
// values, missing paths and help, the second global switches placed before or after a command or a
// jq filter. Small builders fill in what refusals have in common, so a row states only its
// arguments and message. Rows that need a repository use this one-file fixture, which is why the
// filters count 1 file.
const std::vector<FixtureFile> kOneFile = {{"src/a.ts", "export const a = 1;\n"}};

// A refusal must leave stdout empty and print the message and one line break as the whole of
// stderr, so an extra warning or progress line fails the case too.
CliCase refuses(std::string name, std::vector<std::string> args, std::string message, int status) {
    return {.name = std::move(name), .args = std::move(args), .expect_stdout = Exactly(""),
            .expect_stderr = Exactly(std::move(message) + "\n"), .expect_status = status, .files = kOneFile};
}

// The lookup result is dereferenced unchecked, so `word` must be a command that has a help text.
// The added line break is the one expected after the text on stdout.
std::string block(const char* word) { return std::string(*cli::lookup_command_help(word)) + "\n"; }

// The largest count is 2^64 - 1, so the value ending in 616 is the first one refused, and the
// message repeats it with its plus sign. "1e3" is refused as no number at all, not read as 1000. A
// value outside a fixed set exits with 2, the other refusals with 1. In the two-path case `src`
// exists through the fixture, so the message must name `zzz`.
const std::vector<CliCase> kRefusedWords = {
    refuses("confidence_outside_set", {"dead", "--confidence", "bogus"},
            "Invalid value 'bogus' for --confidence. Use: high, medium, or low.", 2),
    refuses("confidence_case_matters", {"dead", "--confidence", "High"},
            "Invalid value 'High' for --confidence. Use: high, medium, or low.", 2),
    refuses("top_out_of_range", {"dead", "--top", "99999999999999999999999"},
            "--top 99999999999999999999999 is out of range (largest: 18446744073709551615)", 1),
    refuses("top_one_past_largest", {"dead", "--top", "+18446744073709551616"},
            "--top +18446744073709551616 is out of range (largest: 18446744073709551615)", 1),
    refuses("top_not_a_number", {"dead", "--top", "1e3"}, "--top requires a number", 1),
    refuses("dead_missing_path", {"dead", "zzz"},
            "[corv][error] Path 'zzz' does not exist. Provide a valid file or directory.", 1),
    refuses("dead_missing_second_path", {"dead", "src", "zzz"},
            "[corv][error] Path 'zzz' does not exist. Provide a valid file or directory.", 1),
    refuses("dead_empty_path", {"dead", ""},
            "[corv][error] Path '<empty>' does not exist. Provide a valid file or directory.", 1),
    {.name = "prune_help", .args = {"prune-old-artifacts", "--help"}, .expect_stdout = Exactly(block("prune-old-artifacts")),
     .expect_stderr = Exactly("")},
    // The listing ignores every further word, as documented for `cache list`.
    {.name = "cache_list_ignores_further_words", .args = {"cache", "list", "--bogus-flag"},
     .expect_stdout = Contains("No cached projects found.\n"), .expect_stderr = Exactly("")},
};
CORV_CLI_CASES(CliRefusedWords, kRefusedWords);

// `--sarif` and `--fail` are `lint`'s options: any other command refuses them
// as unknown options of its own, before or after its word.
CliCase not_an_option(std::string name, std::vector<std::string> args, std::string flag, std::string word) {
    // `word` is the name the message shows, which can differ from the one typed: `unused --fail`
    // is answered for 'dead'.
    return refuses(std::move(name), std::move(args), "Unknown option '" + flag + "' for '" + word + "' command.", 1);
}

// A filter after global switches must still be taken as a filter, and its own options may follow
// it: `-r` prints src/a.ts without JSON quotes. A word that is neither command nor filter is
// treated as a path, and its message has no "[corv][error]" prefix here. The quiet default run may
// print one warning and some [OK] lines, then must end with the artifacts heading and at least one
// listed file. With --help the misplaced `--sarif` is not refused; the help text is printed
// instead.
const std::vector<CliCase> kGlobalPlaces = {
    {.name = "json_before_filter", .args = {"--json", ".files|length"}, .expect_stdout = Exactly("1\n"),
     .files = kOneFile},
    {.name = "quiet_before_filter", .args = {"-q", ".files | length"}, .expect_stdout = Exactly("1\n"),
     .expect_stderr = Exactly(""), .files = kOneFile},
    {.name = "switches_before_filter_with_options", .args = {"--json", "--fresh", ".files[].path", "-r"},
     .expect_stdout = Exactly("src/a.ts\n"), .files = kOneFile},
    refuses("switch_then_path_word", {"-q", "nosuch"},
            "Path 'nosuch' does not exist. Provide a valid file or directory.", 1),
    {.name = "scan_quiet", .args = {"scan", "-q"}, .expect_stdout = Exactly(""), .expect_stderr = Exactly(""),
     .files = kOneFile},
    {.name = "quiet_scan", .args = {"--quiet", "scan", "."}, .expect_stdout = Exactly(""),
     .expect_stderr = Exactly(""), .files = kOneFile},
    // The default run writes the artifacts: quiet leaves only the writer's own lines.
    {.name = "quiet_default_scan", .args = {"-q"}, .expect_stdout = Exactly(""),
     .expect_stderr = Matches("^(\\[corvane\\]\\[warn\\][^\\n]*\\n)?(\\[OK\\] [^\\n]*\\n)*"
                             "Artifacts saved under [^\\n]*:\\n(  - [^\\n]*\\n)+$"),
     .files = kOneFile},
    not_an_option("fail_after_dead", {"dead", "--fail"}, "--fail", "dead"),
    not_an_option("sarif_after_cycles", {"cycles", "src", "--sarif"}, "--sarif", "cycles"),
    not_an_option("fail_before_dead", {"--fail", "dead"}, "--fail", "dead"),
    not_an_option("sarif_before_health", {"--sarif", "health"}, "--sarif", "health"),
    not_an_option("fail_after_alias", {"unused", "--fail"}, "--fail", "dead"),
    not_an_option("sarif_between_switches", {"--json", "--sarif", "-q", "cycles"}, "--sarif", "cycles"),
    refuses("sarif_before_jq_filter", {"--sarif", ".files|length"}, "Unknown option '--sarif' for jq query mode", 1),
    {.name = "sarif_before_lint", .args = {"--sarif", "lint"},
     .expect_stdout = Matches("^\\{\n  \"\\$schema\": "), .files = kOneFile},
    {.name = "sarif_with_help", .args = {"--sarif", "dead", "--help"}, .expect_stdout = Exactly(block("dead")),
     .expect_stderr = Exactly("")},
};
CORV_CLI_CASES(CliGlobalPlaces, kGlobalPlaces);

}  // namespace
}  // namespace corv::testing
