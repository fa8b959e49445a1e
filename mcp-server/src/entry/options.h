// The command line of corvane-mcp and its environment twins (the command line
// wins). Help and version texts go to stdout; usage errors end with status 2.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corv::mcp {

enum class Transport { stdio, http };

// The environment twins carry the server's prefix: a variable that merely
// shares the bare name (TRANSPORT, BIND, ROOT) changes nothing here.
inline constexpr std::string_view transport_variable = "CORVANE_MCP_TRANSPORT";
inline constexpr std::string_view bind_variable = "CORVANE_MCP_BIND";
inline constexpr std::string_view root_variable = "CORVANE_MCP_ROOT";

struct Args {
    std::string log_level = "info";
    Transport transport = Transport::stdio;
    std::string bind = "127.0.0.1:5174";
    std::optional<std::string> root;
};

// Parsing ends the process early with this text and status: help, version
// (status 0, text for stdout) and usage errors (status 2, text for stderr).
struct EarlyExit {
    int status = 0;
    std::string stdout_text;
    std::string stderr_text;
};

std::variant<Args, EarlyExit> parse_args(const std::vector<std::string>& argv);

}  // namespace corv::mcp
