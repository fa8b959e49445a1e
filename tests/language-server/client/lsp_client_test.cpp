// Runs the protocol clients of this folder (the npm client library,
// installed by scripts/bootstrap) against the built server.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "platform/process.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

using Arguments = std::function<std::vector<std::string>(const std::string& scratch)>;

// The script gets the arguments `arguments` makes of a fresh scratch directory.
void run_client(const std::string& script, const Arguments& arguments) {
    TempDir scratch;
    platform::ProcessSpec spec;
    spec.argv = {"node", std::string(CORV_TEST_SOURCE_DIR) + "/tests/language-server/client/" + script};
    // The script path comes first and the made arguments follow in their own order, because the
    // scripts take them by position.
    for (std::string& argument : arguments(scratch.path().string())) spec.argv.push_back(std::move(argument));
    spec.timeout = std::chrono::seconds(240);
    auto run = platform::run_process(spec);
    // A fatal failure leaves only this function, which is enough because each caller does nothing
    // after it.
    ASSERT_TRUE(run) << run.error().message;
    EXPECT_EQ(run->exit_code, 0) << run->stdout_text << run->stderr_text;
    // Checked besides the exit code, so a script that prints FAIL but still ends with 0 does not
    // pass.
    EXPECT_EQ(run->stdout_text.find("FAIL"), std::string::npos) << run->stdout_text;
}

TEST(LanguageServerClient, SpeaksTheProtocol) {
    run_client("lsp_client.js", [](const std::string& scratch) {
        return std::vector<std::string>{program_path("corvane-lsp"), scratch};
    });
}

TEST(LanguageServerClient, KeepsSnapshotsLive) {
    // This script takes the command line program as its second argument, before the scratch
    // directory; the editor session script takes it last.
    run_client("lsp_snapshots.js", [](const std::string& scratch) {
        return std::vector<std::string>{program_path("corvane-lsp"), program_path("corv"), scratch};
    });
}

TEST(LanguageServerClient, RunsTheAgentsRequests) {
    run_client("agent_requests_client.js", [](const std::string& scratch) {
        return std::vector<std::string>{program_path("corvane-lsp"), scratch};
    });
}

TEST(LanguageServerClient, RunsEachFindingsRequestOnAFixture) {
    run_client("findings_client.js", [](const std::string& scratch) {
        return std::vector<std::string>{program_path("corvane-lsp"), scratch,
                                        std::string(CORV_TEST_SOURCE_DIR) + "/tests/support/fake_sorrel.py"};
    });
}

TEST(LanguageServerClient, EditorFeatures) {
    run_client("editor_client.js", [](const std::string& scratch) {
        return std::vector<std::string>{program_path("corvane-lsp"), scratch};
    });
}

TEST(LanguageServerClient, AnEditorSessionWithoutExtension) {
    run_client("editor_session_client.js", [](const std::string& scratch) {
        return std::vector<std::string>{program_path("corvane-lsp"), scratch, program_path("corv")};
    });
}

// The file a headless Neovim opens gets its diagnostics with no keystroke,
// though the server's first scan is still running when the file is opened.
TEST(LanguageServerClient, NeovimShowsTheOpenedFilesDiagnostics) {
    platform::ProcessSpec probe;
    probe.argv = {"nvim", "--version"};
    probe.timeout = std::chrono::seconds(20);
    const auto found = platform::run_process(probe);
    // Neovim is optional: a probe that cannot start, runs out of time or exits with an error skips
    // the test instead of failing it.
    if (!found || found->exit_code != 0) GTEST_SKIP() << "nvim is not installed: the Neovim session is skipped";
    TempDir work;
    work.write("package.json", "{\"name\":\"nv\"}\n");
    // Nothing imports "unused", while b is used here, so the dead export in this file is the
    // finding to expect.
    work.write("src/a.ts", "import { b } from './b';\nexport const unused = b;\n");
    work.write("src/b.ts", "export const b = 1;\n");
    platform::ProcessSpec spec;
    // --headless runs without a screen and --clean leaves out the user's own configuration and
    // plugins, which could otherwise change the session.
    spec.argv = {"nvim", "--headless", "--clean", "-c",
                 "luafile " + std::string(CORV_TEST_SOURCE_DIR) + "/tests/language-server/client/neovim_diagnostics.lua"};
    // The Lua script gets its input through the environment. The cache lies inside the work
    // directory too, so no earlier scan is found there and the server starts cold.
    spec.env_set = {{"CORVANE_LSP", program_path("corvane-lsp")}, {"FIXTURE_ROOT", work.path().string()},
                {"FIXTURE_FILE", (work.path() / "src/a.ts").string()}, {"RESULT_FILE", (work.path() / "result").string()},
                {"CORV_CACHE_DIR", (work.path() / "cache").string()}, {"GIT_CEILING_DIRECTORIES", work.path().string()},
                {"NO_COLOR", "1"}};
    spec.cwd = work.path().string();
    spec.timeout = std::chrono::seconds(120);
    const auto run = platform::run_process(spec);
    ASSERT_TRUE(run) << run.error().message;
    // If the session ended without writing the file, the text is empty and the check below fails,
    // showing Neovim's error output.
    std::ifstream result(work.path() / "result");
    const std::string text((std::istreambuf_iterator<char>(result)), std::istreambuf_iterator<char>());
    // rfind from position 0 can match only at the start, so this tests for a prefix and allows
    // further text after the first finding.
    EXPECT_EQ(text.rfind("1 dead-export Dead export 'unused' [very-high confidence]", 0), 0u) << text << run->stderr_text;
}

}  // namespace
}  // namespace corv::testing
