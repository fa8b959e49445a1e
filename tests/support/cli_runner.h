// Runs the programs of this build the way a user would, for CLI tests:
// (args, env, cwd, stdin) -> (stdout, stderr, exit status).
//
// Every run is isolated: CORV_CACHE_DIR points to a fresh temporary directory
// (unless the run sets it), HOME and XDG_CACHE_HOME point into a temporary
// home, and NO_COLOR=1 is set (unless the run sets or removes it).
//
// Table-driven form:
//
//     const std::vector<CliCase> cases = {
//         {.name = "version", .args = {"--version"}, .expect_stdout = Exactly("corv 0.12.4\n")},
//         {.name = "bad_color", .args = {"--color=maybe"}, .expect_stderr = Contains("Invalid color"),
//          .expect_status = 1},
//     };
//     CORV_CLI_CASES(Corv, cases);
//
// Each case runs in its own work directory (a temporary directory holding the
// case's `files`, committed with git when `git` is set); a relative `cwd` is
// taken below it, and "{work}" in args, env values, stdin and expected texts
// stands for its path.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/fixture_repo.h"

namespace corv::testing {

// The path of a program built here: "corv", "corvane", "corvane-lsp",
// "corvane-mcp".
std::string program_path(std::string_view program);

struct CliRun {
    std::string program = "corv";
    std::vector<std::string> args{};
    std::vector<std::pair<std::string, std::string>> env{};
    std::vector<std::string> env_remove{};
    std::optional<std::string> cwd{};
    std::optional<std::string> stdin_text{};  // else /dev/null
    std::chrono::milliseconds timeout = std::chrono::seconds(120);
};

struct CliOutput {
    std::string stdout_text{};
    std::string stderr_text{};
    // The exit code; 128 + the signal number when a signal ended the program.
    int status = -1;
    bool timed_out = false;
};

// Starting the program must work; a failure to start throws.
CliOutput run_cli(const CliRun& run);

// The folder a `corv auto` run says it saved its artifacts under ("" when
// it says none).
std::string artifacts_folder(const CliOutput& automatic);

// One expectation on an output text.
struct Expect {
    enum class How { Anything, Exactly, Matches, Contains };
    How how = How::Anything;
    std::string text{};
};
inline Expect Exactly(std::string text) { return {Expect::How::Exactly, std::move(text)}; }
// An RE2 pattern (common/regex dialect) searched anywhere in the output;
// anchor it with ^ and $ and use (?s) to let "." cross lines.
inline Expect Matches(std::string pattern) { return {Expect::How::Matches, std::move(pattern)}; }
inline Expect Contains(std::string text) { return {Expect::How::Contains, std::move(text)}; }

// gtest assertion: whether `actual` meets `expect`.
::testing::AssertionResult meets(const Expect& expect, std::string_view actual);

struct CliCase {
    std::string name{};  // letters, digits and '_' (the gtest parameter name)
    std::vector<std::string> args{};
    std::vector<std::pair<std::string, std::string>> env{};
    std::optional<std::string> cwd{};
    std::optional<std::string> stdin_text{};
    Expect expect_stdout{};
    Expect expect_stderr{};
    int expect_status = 0;
    std::vector<FixtureFile> files{};
    bool git = false;
    std::string program = "corv";
    std::vector<std::string> env_remove{};
};

// Runs one case in a fresh work directory and checks its expectations.
void run_cli_case(const CliCase& test_case);

std::string cli_case_name(const ::testing::TestParamInfo<CliCase>& info);

// Test output shows a case by its command line, not as raw bytes.
void PrintTo(const CliCase& test_case, std::ostream* out);

}  // namespace corv::testing

#define CORV_CLI_CASES(suite, cases)                                                                \
    class suite : public ::testing::TestWithParam<::corv::testing::CliCase> {};                      \
    TEST_P(suite, Runs) { ::corv::testing::run_cli_case(GetParam()); }                              \
    INSTANTIATE_TEST_SUITE_P(Cli, suite, ::testing::ValuesIn(cases), ::corv::testing::cli_case_name)
