// Parser of `prism`: two or more framings of one task to compare.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"

namespace corv::cli {

struct PrismCommand {
    static constexpr std::string_view word = "prism";
    std::vector<std::string> tasks;  // trimmed, neighbouring repeats merged
    std::optional<std::string> project;
    std::optional<std::string> sorrel_project;
    std::uint64_t limit = 8;
    bool use_sorrel = true;
    bool json = false;  // never set by the parser: the global `--json` stands for it
};

Result<PrismCommand> parse_prism_args(std::span<const std::string> words);

}  // namespace corv::cli
