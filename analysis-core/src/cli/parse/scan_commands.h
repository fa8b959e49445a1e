// Parsers of the scan family: `auto` (also `agent` and no command word),
// `scan` and `watch`.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"

namespace corv::cli {

struct AutoCommand {
    static constexpr std::string_view word = "auto";
    std::vector<std::string> roots;
    bool full_scan = false;
    bool scan_all = false;
    bool for_agent_feed = false;
    bool agent_json = false;
    bool no_duplicates = false;
    bool no_dynamic_imports = false;
};

struct ScanCommand {
    static constexpr std::string_view word = "scan";
    std::vector<std::string> roots;
    std::optional<std::uint64_t> wait_secs;
    bool full_scan = false;
    bool scan_all = false;
    bool watch = false;
    bool replace = false;
    bool wait = false;
};

enum class WatchMode { Dev, Background, Lsp, Http, Report };

struct WatchCommand {
    static constexpr std::string_view word = "watch";
    std::vector<std::string> roots;
    std::optional<std::uint64_t> wait_secs;
    std::optional<std::uint16_t> port;
    bool full_scan = false;
    bool scan_all = false;
    bool replace = false;
    bool wait = false;
    WatchMode mode = WatchMode::Dev;
};

// Writes the deprecation warnings of `--agent-json` and `--for-agent-feed` to
// stderr as each is read.
Result<AutoCommand> parse_auto_args(std::span<const std::string> words);
Result<ScanCommand> parse_scan_args(std::span<const std::string> words);
Result<WatchCommand> parse_watch_args(std::span<const std::string> words);

}  // namespace corv::cli
