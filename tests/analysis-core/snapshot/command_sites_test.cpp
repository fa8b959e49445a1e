// The normal form that pairs a frontend command name with a backend handler
// name across naming styles, and the plugin a handler's key carries.
#include "snapshot/command_sites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corv::snapshot {
namespace {

TEST(NormalizeSymbolName, IgnoresCaseAndSeparators) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"getUserName", "getusername"},
        {"get_user_name", "getusername"},
        {"GetUserName", "getusername"},
        {"get-user-name", "getusername"},
        {"GET_USER_NAME", "getusername"},
        {"user2Name", "user2name"},
        {"user_v2", "userv2"},
        {"XMLParser", "xmlparser"},
        {"__", ""},
        {"--", ""},
        {"", ""},
        {"\u00c9cole_\u00dcber", "\u00e9cole\u00fcber"},
    };
    for (const auto& [name, normal] : cases) EXPECT_EQ(normalize_symbol_name(name), normal) << name;
}

FileAnalysis rust_file(std::string path, std::vector<std::string> handlers, std::vector<std::string> registered,
                       std::optional<std::string> builder = std::nullopt) {
    FileAnalysis file;
    file.path = std::move(path);
    for (std::string& name : handlers) {
        CommandRef handler;
        handler.name = std::move(name);
        file.command_handlers.push_back(std::move(handler));
    }
    file.tauri_registered_handlers = std::move(registered);
    file.tauri_plugin_builder = std::move(builder);
    return file;
}

// A plugin crate's builder registers `exists` and `stat` of its sibling
// module; the app registers its own `exists`, and the crate keeps an
// unregistered `stray`.
TEST(PluginRegistrations, KeyTheHandlersTheirCratesBuilderRegisters) {
    const std::vector<FileAnalysis> files = {
        rust_file("plugins/fs-extra/src/lib.rs", {}, {"exists", "stat"}, "fs-extra"),
        rust_file("plugins/fs-extra/src/commands/mod.rs", {"exists", "stray"}, {}),
        rust_file("plugins/fs-extra/src/commands/stat.rs", {"stat"}, {}),
        rust_file("src-tauri/src/main.rs", {"exists"}, {"exists"}),
    };
    const PluginRegistrations plugins(files);
    const std::pair<std::string, std::string> cases[] = {
        {"plugins/fs-extra/src/commands/mod.rs", "plugin:fs-extra|exists"},
        {"plugins/fs-extra/src/commands/stat.rs", "plugin:fs-extra|stat"},
        {"src-tauri/src/main.rs", "exists"},
    };
    for (const auto& [path, key] : cases) {
        const FileAnalysis& file = *std::find_if(files.begin(), files.end(), [&](const FileAnalysis& f) { return f.path == path; });
        EXPECT_EQ(plugins.handler_key(path, file.command_handlers.front()), key) << path;
    }
    EXPECT_EQ(plugins.handler_key("plugins/fs-extra/src/commands/mod.rs", files[1].command_handlers[1]), "stray");
    EXPECT_TRUE(registered_handler_forms(files).contains("plugin:fs-extra|stat"));

    // A handler that names its plugin itself keeps it.
    CommandRef own;
    own.name = "exists";
    own.plugin_name = "other";
    EXPECT_EQ(plugins.handler_key("plugins/fs-extra/src/commands/mod.rs", own), "plugin:other|exists");
}

}  // namespace
}  // namespace corv::snapshot
