// Parser of `layoutmap`: the layout-relevant CSS of a project.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"

namespace corv::cli {

struct LayoutmapCommand {
    static constexpr std::string_view word = "layoutmap";
    std::vector<std::string> exclude;
    std::optional<std::string> root;
    std::optional<std::int32_t> min_zindex;
    bool zindex_only = false;
    bool sticky_only = false;
    bool grid_only = false;
};

// No positional words: every word that is no option is an unknown option.
Result<LayoutmapCommand> parse_layoutmap_args(std::span<const std::string> words);

}  // namespace corv::cli
