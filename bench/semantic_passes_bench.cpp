// The semantic passes on their own, next to the scan that feeds them: for
// each repository given, a full scan (wall time), then the idiom registry
// build and the five passes over the scan's records, repeated, each timed on
// its own. The passes re-read the shell, Make, Python and Rust sources, so
// point it at trees of those (gen_py_repo, gen_rust_repo, /usr/bin scripts)
// as well as at a TypeScript repository (gen_ts_repo).
//
//   build/release/bench/semantic_passes_bench [--runs N] DIR...
//
// Per repository: files, scan s, registry ms, passes ms (median of the
// runs), and the passes' share of the scan (the scan itself runs them once).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "passes/later_passes.h"
#include "passes/semantic/override_catalogues.h"
#include "scan/scan_run.h"
#include "snapshot/project_root.h"
#include "snapshot/snapshot_store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

template <class F>
double seconds(F&& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int runs = 5;
    std::vector<fs::path> repos;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--runs" && i + 1 < args.size()) {
            runs = std::max(1, std::atoi(args[++i].c_str()));
        } else {
            repos.push_back(fs::absolute(args[i]));
        }
    }
    if (repos.empty()) {
        std::fprintf(stderr, "usage: semantic_passes_bench [--runs N] DIR...\n");
        return 2;
    }
    const fs::path cache = fs::temp_directory_path() / ("corv-semantic-bench-" + std::to_string(::getpid()));
    ::setenv("CORV_CACHE_DIR", cache.c_str(), 1);
    std::printf("%-40s %7s %9s %12s %10s %8s\n", "repository", "files", "scan s", "registry ms", "passes ms", "share");
    for (const fs::path& repo : repos) {
        corv::analyzer::ScanConfig options;
        options.full_scan = true;
        const std::vector<std::string> roots = {repo.string()};
        bool ok = true;
        const double scan = seconds([&] { ok = corv::analyzer::run_scan(roots, options, {.quiet = true}).ok(); });
        const fs::path project_root = corv::snapshot::pick_project_root({repo}, false);
        auto snapshot =
            ok ? corv::snapshot::load_snapshot(project_root)
               : corv::Result<corv::snapshot::Snapshot>(corv::Error::custom(corv::ErrorKind::Other, "scan"));
        if (!snapshot) {
            std::fprintf(stderr, "semantic_passes_bench: %s: %s\n", repo.c_str(), snapshot.error().message.c_str());
            return 1;
        }
        std::vector<double> registry;
        std::vector<double> passes;
        for (int run = 0; run < runs; ++run) {
            registry.push_back(seconds([&] { (void)corv::analyzer::semantic::build_idiom_registry(project_root); }));
            passes.push_back(
                seconds([&] { (void)corv::analyzer::run_semantic_passes(snapshot->files, project_root, {repo}); }));
        }
        const double pass_time = median(passes);
        std::printf("%-40s %7zu %9.3f %12.3f %10.1f %7.1f%%\n", repo.filename().c_str(), snapshot->files.size(), scan,
                    median(registry) * 1e3, pass_time * 1e3, 100.0 * pass_time / scan);
    }
    fs::remove_all(cache);
    return 0;
}
