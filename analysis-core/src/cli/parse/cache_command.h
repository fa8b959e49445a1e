// Parser of `cache`: list the cached projects or clean buckets.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "common/error/result.h"

namespace corv::cli {

struct CacheList {};

// Values are kept as typed; the command interprets them.
struct CacheClean {
    std::optional<std::string> project;
    std::optional<std::string> older_than;
    std::optional<std::string> max_size;
    bool force = false;
};

struct CacheCommand {
    static constexpr std::string_view word = "cache";
    std::variant<CacheList, CacheClean> action;
};

// With no words the usage error is the cache command's help text.
Result<CacheCommand> parse_cache_args(std::span<const std::string> words);

}  // namespace corv::cli
