// Runs the protocol clients of this folder (the npm client library,
// installed by scripts/bootstrap) against the built server.
#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

// `script` gets the server, the `programs` named, then a scratch directory.
void run_client(const std::string& script, const std::vector<std::string>& programs = {},
                std::chrono::seconds timeout = std::chrono::seconds(120)) {
    TempDir scratch;
    platform::ProcessSpec spec;
    spec.argv = {"node", std::string(CORV_TEST_SOURCE_DIR) + "/tests/language-server/client/" + script,
                 program_path("corvane-lsp")};
    for (const std::string& program : programs) spec.argv.push_back(program_path(program));
    spec.argv.push_back(scratch.path().string());
    spec.timeout = timeout;
    auto run = platform::run_process(spec);
    ASSERT_TRUE(run) << run.error().message;
    EXPECT_EQ(run->exit_code, 0) << run->stdout_text << run->stderr_text;
    EXPECT_EQ(run->stdout_text.find("FAIL"), std::string::npos) << run->stdout_text;
}

TEST(LanguageServerClient, SpeaksTheProtocol) { run_client("lsp_client.js"); }

TEST(LanguageServerClient, KeepsSnapshotsLive) { run_client("lsp_snapshots.js", {"corv"}, std::chrono::seconds(240)); }

TEST(LanguageServerClient, RunsTheAgentsRequests) { run_client("agent_requests_client.js"); }

}  // namespace
}  // namespace corv::testing
