// The bundle distribution check alone, in its own process per map: the warm
// snapshot load, then reading the maps and judging every export, each with
// its wall time and the peak resident memory after it. bench/dist runs it per
// map, so the rows compare map sizes without the command's artifact refresh.
//
//   dist_analysis_bench <project root> <map file or directory>
//
// CORV_CACHE_DIR must point at the cache holding the root's snapshot.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "findings/dist/bundle_distribution.h"
#include "findings/dist/source_map_collection.h"
#include "snapshot/snapshot_store.h"

namespace {

long peak_mib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace corv::analyzer::dist;
    if (argc != 3) {
        std::fprintf(stderr, "usage: dist_analysis_bench <project root> <map file or directory>\n");
        return 2;
    }
    const std::filesystem::path root = std::filesystem::canonical(argv[1]);
    auto start = std::chrono::steady_clock::now();
    corv::Result<corv::snapshot::Snapshot> snapshot = corv::snapshot::load_snapshot(root);
    if (!snapshot) {
        std::fprintf(stderr, "no snapshot: %s\n", corv::render_display(snapshot.error()).c_str());
        return 1;
    }
    const double load = seconds_since(start);
    const long after_load = peak_mib();

    start = std::chrono::steady_clock::now();
    corv::Result<CollectedMaps> maps = collect_source_maps({argv[2]}, root);
    if (!maps) return 1;
    corv::Result<corv::reports::DistReport> report =
        analyze_bundle_distribution({maps->paths, "."}, *snapshot);
    if (!report) {
        std::fprintf(stderr, "%s\n", corv::render_display(report.error()).c_str());
        return 1;
    }
    std::printf("load %.2f s  peak %ld MiB | analysis %.2f s  peak %ld MiB (+%ld)  candidates %zu\n", load, after_load,
                seconds_since(start), peak_mib(), peak_mib() - after_load, report->candidates.size());
    return 0;
}
