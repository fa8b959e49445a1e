/*
 * Looks up recorded paths under a project root and turns a refused or failed lookup into "absent"
 * instead of an error. Both lookups pass through `confined` before they ask the file system about
 * the entry, and `recorded_root_of` uses the existence check to choose among several roots.
 */
#include "support/project_files.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "common/paths/paths.h"
#include "common/text/utf8.h"
#include "support/path_confinement.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> confined(const fs::path& project_root, const fs::path& relative) {
    if (relative.empty()) return project_root;
    // An absolute `relative` replaces the root in this join: "/p" / "/etc/x" is "/etc/x", which
    // the confinement then judges as it stands.
    Result<ConfinedPath> resolved = resolve_path_within_root(project_root, project_root / relative);
    if (!resolved) return std::nullopt;
    return std::move(resolved->path);
}

}  // namespace

std::optional<std::string> read_project_file(const fs::path& project_root, std::string_view recorded_path) {
    if (recorded_path.empty()) return std::nullopt;
    std::optional<fs::path> path = confined(project_root, paths::to_native(recorded_path));
    if (!path) return std::nullopt;
    std::error_code error;
    if (!fs::is_regular_file(*path, error)) return std::nullopt;
    std::ifstream stream(*path, std::ios::binary);
    if (!stream) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) return std::nullopt;
    return text::from_utf8_lossy(bytes);
}

bool project_entry_exists(const fs::path& project_root, const fs::path& relative, bool directory) {
    std::optional<fs::path> path = confined(project_root, relative);
    if (!path) return false;
    std::error_code error;
    return directory ? fs::is_directory(*path, error) : fs::exists(*path, error);
}

// The result points into `roots`, so it lasts only as long as that vector is left unchanged.
const fs::path* recorded_root_of(const std::vector<fs::path>& roots, std::string_view recorded_path) {
    if (roots.empty()) return nullptr;
    // A single root is returned without touching the disk; with several, the earlier one wins when
    // two hold the same relative path.
    if (roots.size() > 1) {
        const fs::path relative = paths::to_native(recorded_path);
        for (const fs::path& root : roots) {
            if (project_entry_exists(root, relative, false)) return &root;
        }
    }
    return &roots.front();
}

}  // namespace corv::analyzer
