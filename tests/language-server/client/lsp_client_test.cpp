// Runs the protocol clients of lsp_client.js, lsp_snapshots.js and
// editor_client.js (the npm client library, installed by scripts/bootstrap)
// against the built server.
#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

// Runs one client script with the server, `programs` and a scratch
// directory as its arguments; it prints "ok"/"FAIL" lines.
void run_client(const std::string& script, const std::vector<std::string>& programs, std::chrono::seconds timeout) {
    TempDir scratch;
    platform::ProcessSpec spec;
    spec.argv = {"node", std::string(CORV_TEST_SOURCE_DIR) + "/tests/language-server/client/" + script,
                 program_path("corvane-lsp")};
    spec.argv.insert(spec.argv.end(), programs.begin(), programs.end());
    spec.argv.push_back(scratch.path().string());
    spec.timeout = timeout;
    auto run = platform::run_process(spec);
    ASSERT_TRUE(run) << run.error().message;
    EXPECT_EQ(run->exit_code, 0) << run->stdout_text << run->stderr_text;
    EXPECT_EQ(run->stdout_text.find("FAIL"), std::string::npos) << run->stdout_text;
}

TEST(LanguageServerClient, SpeaksTheProtocol) { run_client("lsp_client.js", {}, std::chrono::seconds(120)); }

TEST(LanguageServerClient, KeepsSnapshotsLive) {
    run_client("lsp_snapshots.js", {program_path("corv")}, std::chrono::seconds(240));
}

TEST(LanguageServerClient, EditorFeatures) { run_client("editor_client.js", {}, std::chrono::seconds(120)); }

}  // namespace
}  // namespace corv::testing
