// The command maps rebuilt from a snapshot's files: keys without a trailing
// "_command", handlers keyed by their exposed name, payloads only where
// recorded, sites in file order.
#include <gtest/gtest.h>

#include "findings/duplicate_exports/command_maps.h"

namespace corv::analyzer::findings {
namespace {

using snapshot::CommandRef;

CommandRef command(std::string name, std::uint64_t line, std::optional<std::string> exposed = std::nullopt,
                   std::optional<std::string> payload = std::nullopt) {
    CommandRef ref;
    ref.name = std::move(name);
    ref.line = line;
    ref.exposed_name = std::move(exposed);
    ref.payload = std::move(payload);
    return ref;
}

TEST(CommandMaps, NormalizedNames) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"save_file_command", "save_file"}, {"_command", ""}, {"command", "command"}, {"save_cmd", "save_cmd"}};
    for (const auto& [name, key] : cases) EXPECT_EQ(normalize_command_name(name), key) << name;
}

TEST(CommandMaps, CallsAndHandlersKeyedTogether) {
    snapshot::FileAnalysis ts;
    ts.path = "src/a.ts";
    ts.command_calls = {command("save_file_command", 3, std::nullopt, "{ path }"), command("save_file", 9)};
    snapshot::FileAnalysis rust;
    rust.path = "src-tauri/main.rs";
    rust.command_handlers = {command("do_save", 4, "save_file")};
    const CommandMaps maps = collect_command_maps({ts, rust});
    ASSERT_EQ(maps.frontend_commands.size(), 1u);
    const auto& calls = maps.frontend_commands.at("save_file");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "save_file_command");
    EXPECT_EQ(calls[1].line, 9u);
    ASSERT_EQ(maps.frontend_payloads.at("save_file").size(), 1u);
    EXPECT_EQ(maps.frontend_payloads.at("save_file")[0].payload, "{ path }");
    EXPECT_EQ(maps.backend_commands.at("save_file")[0].name, "do_save");
    EXPECT_TRUE(maps.backend_payloads.empty());
}

}  // namespace
}  // namespace corv::analyzer::findings
