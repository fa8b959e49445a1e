// Parsers of `impact` (alias `i`) and `focus`: the file-level context an
// agent reads before changing code.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/error/result.h"

namespace corv::cli {

struct ImpactCommand {
    static constexpr std::string_view word = "impact";
    std::optional<std::uint64_t> max_depth;
    std::string target;
    std::optional<std::string> root;
};

struct FocusCommand {
    static constexpr std::string_view word = "focus";
    std::optional<std::uint64_t> max_depth;
    std::string target;
    std::optional<std::string> root;
    bool consumers = false;
};

Result<ImpactCommand> parse_impact_args(std::span<const std::string> words);
Result<FocusCommand> parse_focus_args(std::span<const std::string> words);

}  // namespace corv::cli
