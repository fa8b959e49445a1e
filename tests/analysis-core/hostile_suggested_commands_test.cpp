// Command lines the tool suggests (the context pack's next safe commands, the
// agent guide's slice and trace commands, the plan's verify commands) carry
// repository file names. A folder named like a command substitution once
// made a pasted suggestion run that command: every suggestion is one word
// per name, whatever the name holds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/process.h"
#include "tests/support/cli_runner.h"
#include "tests/support/file_text.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

const std::string kHostileFolder = "$(touch corv-marker)`touch corv-marker2`";

std::vector<FixtureFile> hostile_repo() {
    std::vector<FixtureFile> files = {{"package.json", "{\"name\":\"p\"}\n"},
                                      {kHostileFolder + "/hub.ts", "export const hub = 1;\nexport function used() {}\n"}};
    for (const char* name : {"a", "b", "c"}) {
        files.push_back({std::string("src/") + name + ".ts",
                         "import { hub, used } from '../" + kHostileFolder + "/hub';\nexport const " + name +
                             " = hub + 1;\nused();\n"});
    }
    return files;
}

// Every string below `value` that starts with "corv ".
void collect_commands(const nlohmann::json& value, std::vector<std::string>& out) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text.starts_with("corv ")) out.push_back(text);
    } else if (value.is_structured()) {
        for (const nlohmann::json& item : value) collect_commands(item, out);
    }
}

TEST(HostileSuggestedCommands, EveryNameStaysOneWordWhenPasted) {
    FixtureRepo repo(hostile_repo());
    TempDir cache;
    const auto corv = [&](std::vector<std::string> args) {
        return run_cli({.args = std::move(args), .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                        .cwd = repo.path().string()});
    };
    ASSERT_EQ(corv({"auto"}).status, 0);
    std::vector<std::string> commands;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"context", "--full", "--json"},
          std::vector<std::string>{"context", "--file", kHostileFolder + "/hub.ts", "--json"},
          std::vector<std::string>{"plan", "--json"}}) {
        const CliOutput run = corv(args);
        ASSERT_EQ(run.status, 0) << run.stderr_text;
        collect_commands(nlohmann::json::parse(run.stdout_text), commands);
    }
    for (const auto& entry : fs::recursive_directory_iterator(cache.path())) {
        if (entry.path().filename() == "agent.json") collect_commands(nlohmann::json::parse(read_text(entry.path())), commands);
    }
    bool names_the_folder = false;
    for (const std::string& command : commands) names_the_folder |= command.find("touch corv-marker") != std::string::npos;
    ASSERT_TRUE(names_the_folder) << "no suggestion names the hostile folder";

    TempDir shell;
    for (const std::string& command : commands) {
        // `corv` itself does nothing here: only the shell's reading of the line counts.
        platform::ProcessSpec spec;
        spec.argv = {"bash", "-c", "corv() { :; }; " + command};
        spec.cwd = shell.path().native();
        ASSERT_TRUE(platform::run_process(spec)) << command;
        EXPECT_FALSE(fs::exists(shell.path() / "corv-marker")) << command;
        EXPECT_FALSE(fs::exists(shell.path() / "corv-marker2")) << command;
    }
}

}  // namespace
}  // namespace corv::testing
