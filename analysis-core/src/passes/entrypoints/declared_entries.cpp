/*
 * Applies text rules to a manifest declaration first and asks the file system last. A glob or
 * builtin gives no result at all, while a missing file gives a path with its flag off, so callers
 * can tell the two apart.
 */
#include "passes/entrypoints/declared_entries.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "common/paths/paths.h"
#include "common/text/unicode.h"

namespace corv::analyzer {

std::string root_relative(std::string_view root, std::string_view joined) {
    const std::optional<std::string_view> below = paths::strip_prefix(joined, root);
    return paths::to_slash(below ? *below : joined);
}

std::optional<ResolvedManifestPath> resolve_manifest_path(std::string_view root, std::string_view declared) {
    const std::string_view trimmed = text::trim(declared);
    if (trimmed.empty() || trimmed.find_first_of("*?") != std::string_view::npos || trimmed.starts_with("node:")) {
        return std::nullopt;
    }
    const std::string_view rest = paths::strip_leading_dot_slash(trimmed);
    // A leading '/' marks an absolute text, which skips the join and may therefore point outside
    // the root.
    const std::string candidate = rest.starts_with('/') ? std::string(rest) : paths::join(root, rest);
    std::error_code error;
    const bool exists = std::filesystem::exists(paths::to_native(candidate), error);
    // An error during the check counts as not existing; the error code form keeps it from
    // throwing.
    return ResolvedManifestPath{root_relative(root, candidate), exists && !error};
}

std::optional<std::string> declared_entry_note(std::string_view declared, std::string_view marker) {
    // This test comes first because "index.d.ts" also ends in ".ts" and should not get the script
    // note.
    if (marker.find("types") != std::string_view::npos || text::to_lower(declared).ends_with(".d.ts")) {
        return "types entry (non-runtime)";
    }
    static constexpr std::array<std::string_view, 6> script_extensions{"js", "ts", "jsx", "tsx", "mjs", "cjs"};
    const std::optional<std::string_view> extension = paths::extension(declared);
    for (std::string_view known : script_extensions) {
        if (extension == known) return "js/ts entrypoint markers not detected";
    }
    return std::nullopt;
}

}  // namespace corv::analyzer
