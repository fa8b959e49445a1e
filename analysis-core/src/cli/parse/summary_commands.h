// Parsers of the one-root summaries and the report: `routes`, `insights`,
// `manifests`, `info` and `report`.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"

namespace corv::cli {

// Plain result structs of the summary parsers, each carrying the command word and the values read
// for it. An empty optional means the user did not give that value, so the code that runs the
// command can tell it from an empty string.
struct RoutesCommand {
    static constexpr std::string_view word = "routes";
    std::vector<std::string> paths;
    std::optional<std::string> framework;
    // Set by `--path` alone and separate from the positional words in `paths`.
    std::optional<std::string> path;
};

struct InsightsCommand {
    static constexpr std::string_view word = "insights";
    std::vector<std::string> paths;
};

struct ManifestsCommand {
    static constexpr std::string_view word = "manifests";
    std::vector<std::string> paths;
};

struct InfoCommand {
    static constexpr std::string_view word = "info";
    // Stays empty when no path word is given; the parser fills in no default.
    std::optional<std::string> path;
};

struct ReportCommand {
    static constexpr std::string_view word = "report";
    std::vector<std::string> paths;
    std::optional<std::string> output;
    std::optional<std::string> editor;
    // The parser caps the number at 65535 so that it fits this type.
    std::optional<std::uint16_t> port;
    // Not implied by a port: a run may set `port` and leave this false.
    bool serve = false;
};

Result<RoutesCommand> parse_routes_args(std::span<const std::string> words);
Result<InsightsCommand> parse_insights_args(std::span<const std::string> words);
Result<ManifestsCommand> parse_manifests_args(std::span<const std::string> words);
Result<InfoCommand> parse_info_args(std::span<const std::string> words);
Result<ReportCommand> parse_report_args(std::span<const std::string> words);

}  // namespace corv::cli
