// Parser of `prune-old-artifacts`: old per-branch snapshot directories kept
// inside repositories by earlier releases.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/error/result.h"

namespace corv::cli {

struct PruneOldArtifactsCommand {
    static constexpr std::string_view word = "prune-old-artifacts";
    std::optional<std::string> root;
    std::uint64_t keep = 3;
    bool include_sub = false;
    bool apply = false;
};

Result<PruneOldArtifactsCommand> parse_prune_old_artifacts_args(std::span<const std::string> words);

}  // namespace corv::cli
