// Parser of `follow`: one entry to several signal views, chosen by a scope word.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"

namespace corv::cli {

struct FollowCommand {
    static constexpr std::string_view word = "follow";
    std::optional<std::uint64_t> limit;
    std::string scope = "all";
    std::vector<std::string> paths;
    std::optional<std::string> handler;
};

// The first positional word that is a scope word ("all", "dead", "cycles",
// "twins", "hotspots", "trace", "commands", "events", "pipelines") is the
// scope; every other positional word is a path.
Result<FollowCommand> parse_follow_args(std::span<const std::string> words);

}  // namespace corv::cli
