// The settings read once from `initialize`'s `initializationOptions`, nested
// (`corvane` → `watcher` → `enabled`) or flat (`corvane.watcher.enabled`).
// A bad or missing value falls back to its default silently; numbers are
// bounded.
//
// Watcher settings: when the nested key exists (every level above it an
// object), its value decides alone, and a value of the wrong type leaves
// the default without consulting the flat key. Max depth and chunk size:
// a nested value of the wrong type lets the flat key decide. `codeLens` is
// a top-level key only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "language-server/src/backend/backend.h"

namespace corv::lsp::backend {

struct InitializationSettings {
    WatcherConfig watcher;
    std::uint64_t max_depth = kDefaultMaxDepth;           // 1..8
    std::uint64_t default_chunk_size = kDefaultChunkSize;  // 1..500
    bool code_lens = false;
};

InitializationSettings read_initialization_options(const nlohmann::json& options);

// The string elements of the array at the nested path (others skipped), or
// the flat key's as the watcher rule says; none when neither is an array.
std::optional<std::vector<std::string>> read_string_list_option(const nlohmann::json& options,
                                                                const std::array<std::string_view, 3>& path);

}  // namespace corv::lsp::backend
