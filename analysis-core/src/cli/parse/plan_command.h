// Parser of `plan` (alias `p`): the architectural refactor plan.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"

namespace corv::cli {

struct PlanCommand {
    static constexpr std::string_view word = "plan";
    std::optional<double> min_coupling;  // accepted, no effect yet
    std::optional<std::uint64_t> max_module_size;  // accepted, no effect yet
    std::vector<std::string> targets;
    std::optional<std::string> target_layout;
    std::optional<std::string> output;
    bool markdown = false;  // the default form when none of markdown, script and all is given
    bool script = false;
    bool all = false;
    bool include_tests = false;  // accepted, no effect yet
    bool no_open = false;
};

// Words beginning with a single "-" other than `-o` are targets.
Result<PlanCommand> parse_plan_args(std::span<const std::string> words);

}  // namespace corv::cli
