/*
 * Climbs from the given directory one parent at a time and returns the first level where the probe
 * reports a regular file of that name; a directory so named does not count.
 */
#include "lang/nearest_manifest.h"

#include "common/paths/paths.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

std::optional<fs::path> nearest_manifest_dir(const fs::path& dir, std::string_view manifest, const fs::path& boundary,
                                             PathProbes& probes) {
    std::string at = dir.native();
    while (paths::starts_with(at, boundary.native())) {
        if (probes.kind(paths::join(at, manifest)) == EntryKind::file) return fs::path(at);
        // Tested after the probe, so the boundary itself is still searched.
        if (at == boundary.native()) break;
        std::optional<std::string_view> parent = paths::parent(at);
        if (!parent || *parent == at) break;
        at = std::string(*parent);
    }
    return std::nullopt;
}

}  // namespace corv::analyzer
