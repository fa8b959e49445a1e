/*
 * Turns the client's options into settings that start out as defaults and are overwritten where a
 * usable value is found. Lookup by key is kept apart from the type checks, and two rule templates
 * combine them, differing only in whether a rejected nested value ends the search. Options that
 * are null or not an object yield the defaults.
 */
#include "language-server/src/backend/initialization_options.h"

#include <algorithm>
#include <limits>

namespace corv::lsp::backend {

namespace {

using nlohmann::json;
using Path = std::array<std::string_view, 3>;

std::string flat_key(const Path& path) {
    return std::string(path[0]) + "." + std::string(path[1]) + "." + std::string(path[2]);
}

// The nested value, when every level exists and each above the last is an object.
const json* nested(const json& options, const Path& path) {
    // The returned pointer refers into `options` and is valid only as long as that document is. A
    // JSON null at the last level counts as found.
    const json* at = &options;
    for (const std::string_view key : path) {
        if (!at->is_object()) return nullptr;
        const auto found = at->find(key);
        if (found == at->end()) return nullptr;
        at = &*found;
    }
    return at;
}

const json* flat(const json& options, const Path& path) {
    if (!options.is_object()) return nullptr;
    const auto found = options.find(flat_key(path));
    return found == options.end() ? nullptr : &*found;
}

// Watcher rule: an existing nested key decides alone.
template <class T, class Accept>
std::optional<T> watcher_setting(const json& options, const Path& path, Accept accept) {
    // With `{"corvane":{"watcher":{"enabled":"yes"}},"corvane.watcher.enabled":false}` the string
    // is rejected and the result is none; the flat `false` is not looked at.
    if (const json* value = nested(options, path)) return accept(*value);
    if (const json* value = flat(options, path)) return accept(*value);
    return std::nullopt;
}

// Number rule: the flat key decides when the nested value is unusable.
template <class T, class Accept>
std::optional<T> number_setting(const json& options, const Path& path, Accept accept) {
    if (const json* value = nested(options, path)) {
        // A nested maxDepth of -1 is rejected by `as_count`, so a flat
        // `corvane.workspaces.maxDepth` of 3 is used.
        if (auto taken = accept(*value)) return taken;
    }
    if (const json* value = flat(options, path)) return accept(*value);
    return std::nullopt;
}

// A JSON number written as a non-negative integer.
std::optional<std::uint64_t> as_count(const json& value) {
    // The parser stores 5 as unsigned; -5 and 5.0 are stored otherwise and yield none.
    if (!value.is_number_unsigned()) return std::nullopt;
    return value.get<std::uint64_t>();
}

std::optional<bool> as_flag(const json& value) {
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
}

// An array without strings gives an empty list, not none; `["a", 1, "b"]` gives a and b.
std::optional<std::vector<std::string>> as_string_list(const json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<std::string> strings;
    for (const json& element : value) {
        if (element.is_string()) strings.push_back(element.get<std::string>());
    }
    return strings;
}

}  // namespace

std::optional<std::vector<std::string>> read_string_list_option(const nlohmann::json& options, const Path& path) {
    return watcher_setting<std::vector<std::string>>(options, path, as_string_list);
}

InitializationSettings read_initialization_options(const nlohmann::json& options) {
    InitializationSettings settings;
    WatcherConfig& watcher = settings.watcher;
    if (auto enabled = watcher_setting<bool>(options, {"corvane", "watcher", "enabled"}, as_flag)) {
        watcher.enabled = *enabled;
    }
    if (auto debounce = watcher_setting<std::uint64_t>(options, {"corvane", "watcher", "debounceMs"}, as_count)) {
        // Caps the count at the largest signed 64-bit value before the cast, which would otherwise
        // turn a huge number negative.
        watcher.debounce = std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(
            std::min<std::uint64_t>(*debounce, std::numeric_limits<std::int64_t>::max())));
    }
    // A missing list and an empty one end up the same here: both leave no patterns.
    watcher.include_patterns =
        read_string_list_option(options, {"corvane", "watcher", "includePatterns"}).value_or(std::vector<std::string>{});
    watcher.exclude_patterns =
        read_string_list_option(options, {"corvane", "watcher", "excludePatterns"}).value_or(std::vector<std::string>{});
    if (auto depth = number_setting<std::uint64_t>(options, {"corvane", "workspaces", "maxDepth"}, as_count)) {
        // Out-of-range depths are pulled to the nearest bound rather than ignored: 0 becomes 1, 20
        // becomes 8.
        settings.max_depth = std::clamp<std::uint64_t>(*depth, 1, 8);
    }
    if (auto size = number_setting<std::uint64_t>(options, {"corvane", "protocol", "defaultChunkSize"}, as_count)) {
        settings.default_chunk_size = std::clamp<std::uint64_t>(*size, 1, 500);
    }
    if (options.is_object()) {
        const auto code_lens = options.find("codeLens");
        settings.code_lens = code_lens != options.end() && code_lens->is_boolean() && code_lens->get<bool>();
    }
    return settings;
}

}  // namespace corv::lsp::backend
