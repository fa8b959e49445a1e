// The command maps rebuilt from a snapshot's files: keys as written,
// handlers keyed by their exposed name, payloads only where recorded, sites
// in file order.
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

// Keys are the names as written: a "_command" suffix is part of the name.
TEST(CommandMaps, CallsAndHandlersKeyedTogether) {
    snapshot::FileAnalysis ts;
    ts.path = "src/a.ts";
    ts.command_calls = {command("save_file_command", 3, std::nullopt, "{ path }"), command("save_file", 9),
                        command("save_file", 12)};
    snapshot::FileAnalysis rust;
    rust.path = "src-tauri/main.rs";
    rust.command_handlers = {command("do_save", 4, "save_file")};
    const CommandMaps maps = collect_command_maps({ts, rust});
    ASSERT_EQ(maps.frontend_commands.size(), 2u);
    EXPECT_EQ(maps.frontend_commands.at("save_file_command")[0].line, 3u);
    const auto& calls = maps.frontend_commands.at("save_file");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "save_file");
    EXPECT_EQ(calls[1].line, 12u);
    ASSERT_EQ(maps.frontend_payloads.at("save_file_command").size(), 1u);
    EXPECT_EQ(maps.frontend_payloads.at("save_file_command")[0].payload, "{ path }");
    EXPECT_EQ(maps.backend_commands.at("save_file")[0].name, "do_save");
    EXPECT_TRUE(maps.backend_payloads.empty());
}

}  // namespace
}  // namespace corv::analyzer::findings
