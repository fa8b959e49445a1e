// Parsers of the smell finders: `crowd`, `tagmap`, `twins` (alias `t`),
// `sniff` and `coverage`.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"

namespace corv::cli {

struct CrowdCommand {
    static constexpr std::string_view word = "crowd";
    std::optional<std::uint64_t> min_size;
    std::optional<std::uint64_t> limit;
    std::vector<std::string> roots;
    std::optional<std::string> pattern;
    bool auto_mode = false;  // `--auto`; also set when no pattern is given
    bool include_tests = false;
};

struct TagmapCommand {
    static constexpr std::string_view word = "tagmap";
    std::optional<std::uint64_t> limit;
    std::string keyword;
    std::vector<std::string> roots;
    bool include_tests = false;
};

struct TwinsCommand {
    static constexpr std::string_view word = "twins";
    std::optional<std::string> path;
    bool dead_only = false;
    bool include_suppressed = false;
    bool include_tests = false;
    bool ignore_conventions = false;
};

struct SniffCommand {
    static constexpr std::string_view word = "sniff";
    std::optional<std::uint64_t> min_crowd_size;
    std::optional<std::string> path;
    bool dead_only = false;
    bool twins_only = false;
    bool crowds_only = false;
    bool include_tests = false;
};

struct CoverageCommand {
    static constexpr std::string_view word = "coverage";
    std::vector<std::string> roots;
    std::optional<std::string> min_severity;  // not checked here
    bool handlers_only = false;
    bool events_only = false;
    bool tests = false;
    bool gaps = false;
};

// A positional word of `crowd` that names an existing file-system entry is a
// root; the first one that does not is the pattern.
Result<CrowdCommand> parse_crowd_args(std::span<const std::string> words);
Result<TagmapCommand> parse_tagmap_args(std::span<const std::string> words);
Result<TwinsCommand> parse_twins_args(std::span<const std::string> words);
Result<SniffCommand> parse_sniff_args(std::span<const std::string> words);
Result<CoverageCommand> parse_coverage_args(std::span<const std::string> words);

}  // namespace corv::cli
