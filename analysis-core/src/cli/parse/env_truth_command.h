// Parser of `env-truth` (alias `envtruth`): the environment declaration audit.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"

namespace corv::cli {

struct EnvTruthCommand {
    static constexpr std::string_view word = "env-truth";
    std::vector<std::string> roots;  // every positional word, a lone "-" included
    std::vector<std::string> paths;
    std::vector<std::string> fail_on;  // gate tokens, checked by the command itself
    std::optional<std::string> name;
    std::optional<std::uint32_t> stale_threshold_days;
    bool markdown = false;
    bool include_orphans = true;
};

// Words beginning with a single "-" are roots; only "--" words can be unknown
// options.
Result<EnvTruthCommand> parse_env_truth_args(std::span<const std::string> words);

}  // namespace corv::cli
