/*
 * Works in two passes over the members: the first collects the paths of those that re-export, the
 * second pairs each resolved re-export with its target when that path was collected.
 */
#include "findings/barrels/reexport_cascades.h"

#include <numeric>
#include <string_view>
#include <unordered_set>

namespace corv::analyzer::findings {

std::vector<ReexportCascade> find_reexport_cascades(const std::vector<snapshot::FileAnalysis>& files,
                                                    const std::vector<std::size_t>& members) {
    // Holds views into the paths of `files`, so it must not outlive them.
    std::unordered_set<std::string_view> reexporting;
    for (const std::size_t member : members) {
        if (!files[member].reexports.empty()) reexporting.insert(files[member].path);
    }
    std::vector<ReexportCascade> cascades;
    if (reexporting.empty()) return cascades;
    for (const std::size_t member : members) {
        const snapshot::FileAnalysis& file = files[member];
        for (const snapshot::ReexportEntry& entry : file.reexports) {
            // Nothing removes repeats: two entries resolving to the same target give the pair
            // twice.
            if (entry.resolved && reexporting.contains(*entry.resolved)) cascades.emplace_back(file.path, *entry.resolved);
        }
    }
    return cascades;
}

std::vector<ReexportCascade> find_reexport_cascades(const std::vector<snapshot::FileAnalysis>& files) {
    // Three files give the indexes 0, 1, 2.
    std::vector<std::size_t> all(files.size());
    std::iota(all.begin(), all.end(), std::size_t{0});
    return find_reexport_cascades(files, all);
}

}  // namespace corv::analyzer::findings
