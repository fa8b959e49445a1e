// The log of corvane-mcp: one line per event on stderr (never stdout, which
// carries the protocol), a UTC time, the level, the target and the message.
// The filter comes from CORVANE_MCP_LOG when it is set and parses, else from
// --log-level, else nothing is logged. A filter is a comma-separated list of
// directives: a level ("debug"), or a target, "=" and a level
// ("corvane_mcp::http=warn"); the most specific target wins.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

namespace corv::mcp {

inline constexpr std::string_view log_filter_variable = "CORVANE_MCP_LOG";

struct LogFilter {
    std::optional<spdlog::level::level_enum> default_level;  // none: targets only
    std::vector<std::pair<std::string, spdlog::level::level_enum>> targets;

    spdlog::level::level_enum level_for(std::string_view target) const;
};

// Nothing when a directive does not parse.
std::optional<LogFilter> parse_log_filter(std::string_view text);

// The variable's filter when it is set and parses, else `log_level`'s, else
// the empty filter.
LogFilter choose_log_filter(const std::optional<std::string>& variable, std::string_view log_level);

// Installs the two loggers (targets "corvane_mcp" and "corvane_mcp::http").
// Colours are on unless `colors` is false.
void install_logging(const LogFilter& filter, bool colors);

// Whether log lines are coloured: only on a terminal, and only while
// NO_COLOR is unset or empty.
bool colors_wanted();

spdlog::logger& main_log();
spdlog::logger& http_log();

}  // namespace corv::mcp
