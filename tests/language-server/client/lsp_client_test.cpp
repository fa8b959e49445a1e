// Runs the protocol clients of lsp_client.js and editor_client.js (the npm
// client library, installed by scripts/bootstrap) against the built server.
#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

// Runs one client script against the server; it prints "ok"/"FAIL" lines.
void run_client(const std::string& script) {
    TempDir scratch;
    platform::ProcessSpec spec;
    spec.argv = {"node", std::string(CORV_TEST_SOURCE_DIR) + "/tests/language-server/client/" + script,
                 program_path("corvane-lsp"), scratch.path().string()};
    spec.timeout = std::chrono::seconds(120);
    auto run = platform::run_process(spec);
    ASSERT_TRUE(run) << run.error().message;
    EXPECT_EQ(run->exit_code, 0) << run->stdout_text << run->stderr_text;
    EXPECT_EQ(run->stdout_text.find("FAIL"), std::string::npos) << run->stdout_text;
}

TEST(LanguageServerClient, SpeaksTheProtocol) { run_client("lsp_client.js"); }

TEST(LanguageServerClient, EditorFeatures) { run_client("editor_client.js"); }

}  // namespace
}  // namespace corv::testing
