// A Tauri app with a plugin crate of its own whose builder registers plain
// `#[tauri::command]` functions defined in a sibling module: the frontend's
// `plugin:<p>|<command>` calls pair with them in `commands`, the lint (text,
// JSON, SARIF) and the artifacts of `corv auto`, none missing or unused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/analysis-core/cli/commands/fixture_outputs.h"
#include "tests/support/file_text.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// `is_dir` is called as `isDir`; `no_such` is no command of the plugin,
// whose handlers are in the project; `stray` is a command the plugin never
// registers, so it stays an unused command of its own.
const std::vector<FixtureFile> kAppWithPluginCrate = {
    {"package.json", "{\"name\":\"app\",\"dependencies\":{\"@tauri-apps/api\":\"2.0.0\"}}\n"},
    {"src/main.ts",
     "import { invoke } from '@tauri-apps/api/core';\n"
     "export async function go() {\n"
     "  await invoke('greet');\n"
     "  await invoke('plugin:fs-extra|exists', { path: 'x' });\n"
     "  await invoke('plugin:fs-extra|isDir', { path: 'x' });\n"
     "  await invoke('plugin:fs-extra|no_such');\n"
     "}\n"},
    {"src-tauri/Cargo.toml", "[package]\nname = \"app\"\nversion = \"0.1.0\"\n[dependencies]\ntauri = \"2\"\n"},
    {"src-tauri/src/main.rs",
     "#[tauri::command]\nfn greet() -> String { String::new() }\n"
     "fn main() {\n    tauri::Builder::default()\n        .plugin(fs_extra::init())\n"
     "        .invoke_handler(tauri::generate_handler![greet])\n"
     "        .run(tauri::generate_context!())\n        .expect(\"error\");\n}\n"},
    {"plugins/fs-extra/Cargo.toml", "[package]\nname = \"fs-extra\"\nversion = \"0.1.0\"\n"},
    {"plugins/fs-extra/src/lib.rs",
     "use tauri::{plugin::{Builder, TauriPlugin}, Runtime};\n"
     "mod commands;\n"
     "pub fn init<R: Runtime>() -> TauriPlugin<R> {\n"
     "    Builder::<R>::new(\"fs-extra\")\n"
     "        .invoke_handler(tauri::generate_handler![commands::exists, commands::is_dir])\n"
     "        .build()\n"
     "}\n"},
    {"plugins/fs-extra/src/commands.rs",
     "#[tauri::command]\npub fn exists(path: String) -> bool { path.is_empty() }\n"
     "#[tauri::command]\npub fn is_dir(path: String) -> bool { path.is_empty() }\n"
     "#[tauri::command]\npub fn stray() {}\n"},
};

TEST(PluginCommands, CallsPairWithTheHandlersTheirPluginRegisters) {
    const FixtureOutputs app(kAppWithPluginCrate);

    const CliOutput bridges = app.corv({"[.command_bridges[] | [.name, .has_handler, .is_called]]", "-c"});
    EXPECT_EQ(bridges.stdout_text,
              R"([["greet",true,true],["plugin:fs-extra|exists",true,true],["plugin:fs-extra|is_dir",true,true],)"
              R"(["plugin:fs-extra|no_such",false,true],["stray",true,false]])" "\n")
        << bridges.stderr_text;

    const std::string listed = app.corv({"commands"}).stdout_text;
    for (const char* line : {"  [OK] plugin:fs-extra|exists\n", "  [OK] plugin:fs-extra|is_dir\n",
                             "  [MISSING] plugin:fs-extra|no_such\n", "  [UNUSED] stray\n",
                             "    Stub: #[tauri::command] pub async fn no_such(...)"}) {
        EXPECT_NE(listed.find(line), std::string::npos) << line << listed;
    }
    EXPECT_EQ(listed.find("[UNUSED] exists"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("[UNUSED] is_dir"), std::string::npos) << listed;

    // The lint's one finding is the call no handler of the plugin answers.
    EXPECT_EQ(app.corv({"lint"}).stdout_text,
              "[corv][lint] 1 missing Tauri handlers:\n  - plugin:fs-extra|no_such\n");
    const json lint = json::parse(app.corv({"--json", "lint"}).stdout_text);
    EXPECT_EQ(lint["summary"]["total"], 1);
    ASSERT_EQ(lint["issues"].size(), 1u);
    EXPECT_EQ(lint["issues"][0]["name"], "plugin:fs-extra|no_such");
    const json sarif = json::parse(app.corv({"lint", "--sarif"}).stdout_text);
    const json& results = sarif["runs"][0]["results"];
    ASSERT_EQ(results.size(), 1u) << results.dump();
    EXPECT_EQ(results[0]["ruleId"], "missing-handler");
    EXPECT_EQ(results[0]["message"]["text"], "Missing backend handler for command 'plugin:fs-extra|no_such'");

    // The report's pipelines and its action list agree.
    const fs::path dir = app.artifacts();
    ASSERT_FALSE(dir.empty());
    const std::string page = read_text(dir / "report.html");
    for (const char* handler : {"exists", "is_dir"}) {
        EXPECT_NE(page.find(std::string("data-pipeline-status=\"ok\" data-pipeline-name=\"plugin:fs-extra|") +
                            handler + "\""),
                  std::string::npos)
            << handler;
        EXPECT_EQ(page.find(std::string("Remove unused handler</span><code>") + handler + "</code>"),
                  std::string::npos)
            << handler;
    }
}

}  // namespace
}  // namespace corv::testing
