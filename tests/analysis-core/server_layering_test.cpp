// The servers stand on the analysis layers as corv does, never on its
// command line: no server source includes a cli/ header (the source root is
// on every include path, so the link list alone does not stop it), and their
// build files link neither the whole analysis library, the command line nor
// the report views.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/regex/regex.h"
#include "tests/support/file_text.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

const char* const kServers[] = {"language-server", "mcp-server"};

TEST(ServerLayering, NoServerSourceIncludesTheCommandLine) {
    const auto cli_include = regex::Regex::must_compile(R"((?m)^\s*#\s*include\s*["<](analysis-core/src/)?cli/)");
    for (const char* server : kServers) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(CORV_TEST_SOURCE_DIR) / server)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            EXPECT_FALSE(cli_include.is_match(read_text(entry.path()))) << entry.path();
        }
    }
}

TEST(ServerLayering, BuildFilesLinkOnlyTheLayers) {
    const auto forbidden = regex::Regex::must_compile(R"(\bcorv_(analysis|cli|reports)\b)");
    for (const char* server : kServers) {
        const std::string build_file = read_text(fs::path(CORV_TEST_SOURCE_DIR) / server / "CMakeLists.txt");
        EXPECT_FALSE(forbidden.is_match(build_file)) << server;
        EXPECT_NE(build_file.find("corv_session"), std::string::npos) << server;
    }
}

}  // namespace
}  // namespace corv::testing
