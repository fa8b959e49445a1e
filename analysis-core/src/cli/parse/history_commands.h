// Parsers of `diff` (snapshots between points in history) and `dist` (how
// well a production bundle was tree-shaken).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"

namespace corv::cli {

struct DiffCommand {
    static constexpr std::string_view word = "diff";
    std::string since;
    std::optional<std::string> to;
    bool jsonl = false;
    bool changed_files = false;
    bool problems_only = false;
    bool auto_scan_base = false;
};

struct DistCommand {
    static constexpr std::string_view word = "dist";
    std::vector<std::string> source_maps;  // at least one
    std::string src;
    std::optional<std::string> report;
};

Result<DiffCommand> parse_diff_args(std::span<const std::string> words);
Result<DistCommand> parse_dist_args(std::span<const std::string> words);

}  // namespace corv::cli
