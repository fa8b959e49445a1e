// A snapshot shipped inside the repository that cannot be read (a directory
// in its place, or a document the strict reader refuses) is ignored with a
// warning: the server scans the project and answers, as the CLI does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/mcp-server/project_fixture.h"
#include "tests/support/temp_dir.h"

namespace corv::mcp {
namespace {

namespace fs = std::filesystem;
using namespace corv::mcp::testing;
using nlohmann::json;

TEST(UnreadableShippedSnapshot, IsIgnoredAndTheProjectScanned) {
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> cases = {
        {"directory", [](const fs::path& shipped) { fs::create_directories(shipped / "inner"); }},
        {"damaged", [](const fs::path& shipped) { std::ofstream(shipped) << "{\"metadata\": ["; }},
    };
    for (const auto& [name, plant] : cases) {
        SCOPED_TRACE(name);
        corv::testing::TempDir base;
        const fs::path repo = make_project_fixture(base.path());
        fs::create_directories(repo / ".corvane");
        plant(repo / ".corvane" / "snapshot.json");
        ProjectServer server(repo);
        for (int call = 0; call < 2; ++call) {
            const std::string answer = call_text(server.child, "repo-view", json::object());
            EXPECT_EQ(answer.find("Error loading project"), std::string::npos) << answer;
            EXPECT_NE(answer.find("a.ts"), std::string::npos) << answer;
        }
    }
}

}  // namespace
}  // namespace corv::mcp
