// Runs the findings client of findings_client.js (the npm client library)
// against the built server, with the fake outside tool.
#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

TEST(LanguageServerFindingsClient, RunsEachRequestOnAFixture) {
    TempDir scratch;
    platform::ProcessSpec spec;
    spec.argv = {"node", std::string(CORV_TEST_SOURCE_DIR) + "/tests/language-server/client/findings_client.js",
                 program_path("corvane-lsp"), scratch.path().string(),
                 std::string(CORV_TEST_SOURCE_DIR) + "/tests/support/fake_sorrel.py"};
    spec.timeout = std::chrono::seconds(240);
    auto run = platform::run_process(spec);
    ASSERT_TRUE(run) << run.error().message;
    EXPECT_EQ(run->exit_code, 0) << run->stdout_text << run->stderr_text;
    EXPECT_EQ(run->stdout_text.find("FAIL"), std::string::npos) << run->stdout_text;
}

}  // namespace
}  // namespace corv::testing
