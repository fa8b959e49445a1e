/*
 * Brings typed and stored paths into one comparable form and compares them by whole path segments.
 */
#include "findings/slices/slice_paths.h"

#include <array>

#include "common/paths/paths.h"

namespace corv::analyzer::findings {

namespace {

// In the order they are tried: ".tsx" before ".ts" and so on.
constexpr std::array<std::string_view, 11> kSourceExtensions = {".tsx", ".ts",  ".jsx", ".js",  ".mjs", ".cjs",
                                                                ".rs",  ".py",  ".css", ".scss", ".sass"};

}  // namespace

// Removes one extension at most, matching case: "a.test.ts" becomes "a.test", and "a.TS" stays
// whole. The result is a view into `path`.
std::string_view strip_source_extension(std::string_view path) {
    for (std::string_view extension : kSourceExtensions) {
        if (path.ends_with(extension)) return path.substr(0, path.size() - extension.size());
    }
    return path;
}

std::string normalize_typed_path(std::string_view path) {
    // Backslashes first, so that ".\\src" loses its "./" too.
    const std::string text = paths::to_slash(path);
    return std::string(paths::strip_leading_dot_slash(text));
}

std::string relativize_to_roots(const std::vector<std::string>& roots, std::string_view path) {
    std::string normalized = normalize_typed_path(path);
    // Roots apply only to paths that start with a slash; a relative path is returned once
    // normalized.
    if (!normalized.starts_with('/')) return normalized;
    for (std::string_view root : roots) {
        while (root.ends_with('/')) root.remove_suffix(1);
        if (!normalized.starts_with(root)) continue;
        std::string_view rest = std::string_view(normalized).substr(root.size());
        // The root must end at a segment boundary: "/repo" turns "/repo/src/a.ts" into "src/a.ts"
        // but leaves "/repository/a.ts" alone. The first root that fits wins, even if a later one
        // is longer.
        if (!rest.empty() && rest.front() != '/') continue;
        while (rest.starts_with('/')) rest.remove_prefix(1);
        return std::string(rest);
    }
    return normalized;
}

bool ends_with_path(std::string_view path, std::string_view tail) {
    if (path == tail) return true;
    // The strict size test keeps the index below in range. For "src/a.ts" and "a.ts" it is 8 - 4 -
    // 1 = 3, the slash; for "ba.ts" it is 0, a letter, so the match fails.
    if (tail.empty() || tail.size() >= path.size() || !path.ends_with(tail)) return false;
    return tail.front() == '/' || path[path.size() - tail.size() - 1] == '/';
}

}  // namespace corv::analyzer::findings
