// corvane-lsp's command line, run as a user runs it: statuses, the two
// help texts, the version, the printed capabilities and the log setup.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/fd_io.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal_run.h"

namespace corv::testing {
namespace {

std::string capabilities_golden() {
    std::ifstream in(std::string(CORV_TEST_SOURCE_DIR) + "/tests/language-server/golden/capabilities.json",
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string kUsage = "Usage: corvane-lsp [OPTIONS]";

const std::vector<CliCase> kCases = {
    {.name = "version", .args = {"--version"}, .expect_stdout = Exactly("corvane-lsp 0.12.4\n"),
     .expect_stderr = Exactly(""), .program = "corvane-lsp"},
    {.name = "version_short", .args = {"-V"}, .expect_stdout = Exactly("corvane-lsp 0.12.4\n"), .program = "corvane-lsp"},
    {.name = "unknown_option", .args = {"--bogus"}, .expect_stdout = Exactly(""), .expect_stderr = Contains(kUsage),
     .expect_status = 2, .program = "corvane-lsp"},
    {.name = "stray_argument", .args = {"stray"}, .expect_stdout = Exactly(""), .expect_stderr = Contains("stray"),
     .expect_status = 2, .program = "corvane-lsp"},
    {.name = "root_without_value", .args = {"--root"}, .expect_stdout = Exactly(""), .expect_stderr = Contains(kUsage),
     .expect_status = 2, .program = "corvane-lsp"},
    {.name = "short_help", .args = {"-h"},
     .expect_stdout = Matches("(?s)^[^\\n]*Language Server Protocol server for Corvane.*"
                              "Pin the LSP workspace root at startup\\n"),
     .program = "corvane-lsp"},
    {.name = "long_help", .args = {"--help"},
     .expect_stdout = Contains("When set, the server adopts this directory as its workspace root immediately"),
     .program = "corvane-lsp"},
    {.name = "capabilities", .args = {"--capabilities", "--root", "/nonexistent", "--debug"},
     .expect_stdout = Exactly(capabilities_golden()), .expect_stderr = Exactly(""), .program = "corvane-lsp"},
    {.name = "end_of_input_ends_serving", .args = {}, .stdin_text = "", .expect_stdout = Exactly(""),
     .expect_stderr = Exactly(""), .program = "corvane-lsp"},
    {.name = "stdio_debug_start_event", .args = {"--stdio", "--debug"}, .stdin_text = "",
     .expect_stderr = Matches("corvane_lsp: corvane-lsp starting \\(stdio transport\\) stdio=true"),
     .program = "corvane-lsp"},
    {.name = "root_pinned_once", .args = {"--root", "{work}"}, .stdin_text = "",
     .expect_stderr = Matches("(?s)^[^\\n]*Workspace root pinned via --root: [^\\n]*\\n$"), .program = "corvane-lsp"},
    {.name = "root_not_utf8", .args = {"--root", "/tmp/a\xff" "b"}, .stdin_text = "",
     .expect_stderr = Contains("Workspace root pinned via --root: /tmp/a\xEF\xBF\xBD" "b"), .program = "corvane-lsp"},
    {.name = "no_color_plain", .args = {"--root", "{work}"}, .env = {{"NO_COLOR", "1"}}, .stdin_text = "",
     .expect_stderr = Matches("(?s)^[^\\x1b]+$"), .program = "corvane-lsp"},
    {.name = "not_a_terminal_plain", .args = {"--root", "{work}"}, .env = {{"NO_COLOR", ""}}, .stdin_text = "",
     .expect_stderr = Matches("(?s)^[^\\x1b]+$"), .program = "corvane-lsp"},
    {.name = "bare_level_keeps_info", .args = {"--root", "{work}"}, .env = {{"CORVANE_LSP_LOG", "warn"}},
     .stdin_text = "", .expect_stderr = Contains("Workspace root pinned via --root"), .program = "corvane-lsp"},
    {.name = "bad_directive_warned", .args = {"--root", "{work}"}, .env = {{"CORVANE_LSP_LOG", "corvane_lsp=loud"}},
     .stdin_text = "", .expect_stderr = Contains("[corvane-lsp] ignoring log directive `corvane_lsp=loud`"),
     .program = "corvane-lsp"},
};

CORV_CLI_CASES(LanguageServerCommandLine, kCases);

TEST(LanguageServerCapabilities, AClosedStdoutIsStatusOne) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    int err[2];
    ASSERT_EQ(::pipe(err), 0);
    ::close(out[0]);
    const std::string program = program_path("corvane-lsp");
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::execl(program.c_str(), program.c_str(), "--capabilities", static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    auto stderr_text = platform::read_all(err[0]);
    ::close(err[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    ASSERT_TRUE(stderr_text);
    EXPECT_EQ(stderr_text->rfind("[corvane-lsp] Failed to print capabilities: ", 0), 0u) << *stderr_text;
    EXPECT_NE(stderr_text->find("Broken pipe"), std::string::npos);
}

// On a terminal the levels are coloured, unless NO_COLOR says otherwise.
TEST(LanguageServerLogs, ColourOnlyOnATerminalWithoutNoColor) {
    TempDir work;
    const std::vector<std::string> args{"--root", work.path().string()};
    const TerminalRun coloured = run_on_terminal("corvane-lsp", args, work.path(), {{"NO_COLOR", ""}});
    EXPECT_NE(coloured.terminal_text.find("\x1b["), std::string::npos) << coloured.terminal_text;
    const TerminalRun plain = run_on_terminal("corvane-lsp", args, work.path(), {{"NO_COLOR", "1"}});
    EXPECT_NE(plain.terminal_text.find("Workspace root pinned via --root"), std::string::npos) << plain.terminal_text;
    EXPECT_EQ(plain.terminal_text.find("\x1b["), std::string::npos) << plain.terminal_text;
}

}  // namespace
}  // namespace corv::testing
