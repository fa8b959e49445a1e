/*
 * Copies snapshot files into slice entries, then counts, sums and orders those entries.
 */
#include "findings/slices/slice_file.h"

#include <algorithm>
#include <tuple>

namespace corv::analyzer::findings {

// The entry owns copies of the file's texts. `layer` and `depth` are stored as given, so the
// caller must keep them consistent.
SliceFile new_slice_file(const snapshot::FileAnalysis& file, std::string_view layer, std::uint64_t depth) {
    return {.path = file.path,
            .layer = std::string(layer),
            .language = file.language,
            .kind = file.kind,
            .resource_kind = file.resource_kind,
            .loc = file.loc,
            .depth = depth};
}

std::uint64_t total_loc(const std::vector<SliceFile>& files) {
    std::uint64_t sum = 0;
    for (const SliceFile& file : files) sum += file.loc;
    return sum;
}

SliceStats slice_stats(const std::vector<SliceFile>& core, const std::vector<SliceFile>& deps,
                       const std::vector<SliceFile>& consumers) {
    SliceStats stats;
    stats.core_files = core.size();
    stats.core_loc = total_loc(core);
    stats.deps_files = deps.size();
    stats.deps_loc = total_loc(deps);
    stats.consumers_files = consumers.size();
    stats.consumers_loc = total_loc(consumers);
    // The totals add the groups without comparing paths, so a file that is both a dependency and a
    // consumer counts twice. One core file of 100 lines and two dependencies of 50 lines together
    // give 3 files and 150 lines.
    stats.total_files = stats.core_files + stats.deps_files + stats.consumers_files;
    stats.total_loc = stats.core_loc + stats.deps_loc + stats.consumers_loc;
    return stats;
}

void sort_by_path(std::vector<SliceFile>& files) {
    // Byte order puts uppercase before lowercase: "B.ts" precedes "a.ts".
    std::stable_sort(files.begin(), files.end(),
                     [](const SliceFile& a, const SliceFile& b) { return a.path < b.path; });
}

void sort_by_depth_then_path(std::vector<SliceFile>& files) {
    std::stable_sort(files.begin(), files.end(), [](const SliceFile& a, const SliceFile& b) {
        // Depth decides first, so "z.ts" at depth 1 precedes "a.ts" at depth 2.
        return std::tie(a.depth, a.path) < std::tie(b.depth, b.path);
    });
}

}  // namespace corv::analyzer::findings
