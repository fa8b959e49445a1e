#include "query/search/snapshot_texts.h"

#include <optional>

#include "common/concurrency/indexed_tasks.h"
#include "common/paths/paths.h"
#include "discover/path_probes.h"
#include "support/path_confinement.h"
#include "support/project_files.h"

namespace corv::query::search {

std::vector<std::pair<std::string, std::string>> read_search_texts(const std::vector<snapshot::FileAnalysis>& files,
                                                                   const std::vector<std::filesystem::path>& roots) {
    std::vector<analyzer::RootConfinement> confinements(roots.begin(), roots.end());
    // Files are many, their folders few: a file's canonical form is its
    // folder's remembered one plus its name (a full canonicalisation costs a
    // readlink per component of every file).
    analyzer::PathProbes probes;
    std::vector<std::optional<std::string>> read(files.size());
    concurrency::run_indexed_tasks(
        files.size(), 0,
        [&](std::size_t i) {
            const std::string& path = files[i].path;
            if (path.empty() || !paths::stays_below_base(path)) return true;
            // A scan of several roots records each file against its own root.
            const std::filesystem::path* root = analyzer::recorded_root_of(roots, path);
            if (root == nullptr) return true;
            const std::filesystem::path full = *root / path;
            const std::optional<std::filesystem::path> canonical = probes.canonical_once(full);
            if (!canonical) return true;
            if (Result<std::string> bytes =
                    confinements[static_cast<std::size_t>(root - roots.data())].read_resolved_bytes(full, *canonical)) {
                read[i] = std::move(bytes).value();
            }
            return true;
        },
        concurrency::FileTable::own);
    std::vector<std::pair<std::string, std::string>> texts;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (read[i]) texts.emplace_back(files[i].path, std::move(*read[i]));
    }
    return texts;
}

}  // namespace corv::query::search
