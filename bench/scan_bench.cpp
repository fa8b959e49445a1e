// The scan end to end on generated TypeScript repositories of 1,000, 5,000
// and 20,000 files (gen_ts_repo), against two floors measured in the same
// run on the same files: reading every file once (what `cat` of all files
// costs) and tree-sitter parsing alone (on the same worker pool as the scan).
//
//   build/release/bench/scan_bench [--sizes 1000,5000,20000] [--keep DIR]
//
// Each size runs in a child process of its own, so that its peak resident
// memory is its own. Per size it prints: the full scan's wall time, files per
// second, CPU utilisation (user+system time over wall time, in cores) and
// peak memory; an incremental rescan of the unchanged tree; the two floors
// and the scan's ratio to each. The last lines give how the scan time grows
// with size (time per file; linear growth keeps it flat).
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/concurrency/indexed_tasks.h"
#include "lang/js/syntax_tree.h"
#include "platform/process.h"
#include "platform/self_exe.h"
#include "scan/scan_run.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Usage {
    double wall = 0;  // seconds
    double cpu = 0;   // user + system seconds of this process
};

double cpu_seconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long peak_rss_kib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

template <class F>
Usage measure(F&& work) {
    const double cpu_before = cpu_seconds();
    const auto start = Clock::now();
    work();
    return Usage{std::chrono::duration<double>(Clock::now() - start).count(), cpu_seconds() - cpu_before};
}

std::vector<fs::path> source_files(const fs::path& repo) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(repo)) {
        if (entry.is_regular_file() && entry.path().extension() == ".ts") files.push_back(entry.path());
    }
    return files;
}

std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// One size, in this process: prints one line "key=value ...".
int run_one(const fs::path& repo, const fs::path& cache) {
    ::setenv("CORV_CACHE_DIR", cache.c_str(), 1);
    if (::chdir(repo.c_str()) != 0) return 1;
    corv::analyzer::ScanConfig options;
    options.respect_git_ignore = true;
    options.full_scan = true;
    const std::vector<std::string> roots = {repo.string()};
    bool ok = true;
    const Usage scan = measure([&] { ok = corv::analyzer::run_scan(roots, options, {.quiet = true}).ok(); });
    const long peak = peak_rss_kib();
    options.full_scan = false;
    const Usage rescan =
        measure([&] { ok = ok && corv::analyzer::run_scan(roots, options, {.quiet = true}).ok(); });
    if (!ok) return 1;

    const std::vector<fs::path> files = source_files(repo);
    std::size_t bytes = 0;
    const Usage cat = measure([&] {
        for (const fs::path& file : files) bytes += read_file(file).size();
    });
    std::vector<std::string> texts;
    texts.reserve(files.size());
    for (const fs::path& file : files) texts.push_back(read_file(file));
    const corv::analyzer::js::ParseMode mode{corv::analyzer::js::ModuleKind::module, false};
    const Usage parse = measure([&] {
        corv::concurrency::run_indexed_tasks(
            texts.size(), 0, [&](std::size_t i) { return corv::analyzer::js::parse(texts[i], mode) != nullptr; });
    });
    std::printf(
        "files=%zu bytes=%zu scan=%.3f scan_cpu=%.3f peak_kib=%ld rescan=%.3f cat=%.3f parse=%.3f parse_cpu=%.3f\n",
        files.size(), bytes, scan.wall, scan.cpu, peak, rescan.wall, cat.wall, parse.wall, parse.cpu);
    return 0;
}

double field(const std::string& line, const std::string& key) {
    const std::size_t at = line.find(key + "=");
    return at == std::string::npos ? 0 : std::atof(line.c_str() + at + key.size() + 1);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--one") return run_one(args[1], args[2]);

    std::vector<std::size_t> sizes = {1000, 5000, 20000};
    std::optional<fs::path> keep;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--sizes") {
            sizes.clear();
            std::stringstream list(args[i + 1]);
            for (std::string item; std::getline(list, item, ',');) sizes.push_back(std::stoul(item));
        } else if (args[i] == "--keep") {
            keep = args[i + 1];
        }
    }
    auto self = corv::platform::current_exe();
    if (!self) return 1;
    const fs::path generator = fs::path(*self).parent_path() / "gen_ts_repo";
    const fs::path work = keep ? *keep : fs::temp_directory_path() / ("corv-scan-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);

    std::printf("cores: %zu\n", corv::concurrency::default_worker_count());
    std::printf("%7s %9s %9s %8s %9s %9s %8s %8s %10s %9s\n", "files", "scan s", "files/s", "cpu x", "peak MiB",
                "rescan s", "cat s", "parse s", "scan/cat", "scan/parse");
    std::vector<std::pair<std::size_t, double>> per_file;
    for (std::size_t size : sizes) {
        const fs::path repo = work / ("repo-" + std::to_string(size));
        if (!fs::exists(repo)) {
            auto generated = corv::platform::run_process(
                {.argv = {generator.string(), "--out", repo.string(), "--files", std::to_string(size), "--seed", "1"}});
            if (!generated || !generated->success()) {
                std::fprintf(stderr, "scan_bench: cannot generate %s\n", repo.c_str());
                return 1;
            }
        }
        const fs::path cache = work / ("cache-" + std::to_string(size));
        fs::remove_all(cache);
        fs::create_directories(cache);
        auto child = corv::platform::run_process({.argv = {*self, "--one", repo.string(), cache.string()}});
        if (!child || !child->success()) {
            std::fprintf(stderr, "scan_bench: size %zu failed\n%s", size, child ? child->stderr_text.c_str() : "");
            return 1;
        }
        const std::string& line = child->stdout_text;
        const double files = field(line, "files");
        const double scan = field(line, "scan");
        std::printf("%7.0f %9.3f %9.0f %8.2f %9.1f %9.3f %8.3f %8.3f %10.1f %9.2f\n", files, scan, files / scan,
                    field(line, "scan_cpu") / scan, field(line, "peak_kib") / 1024.0, field(line, "rescan"),
                    field(line, "cat"), field(line, "parse"), scan / field(line, "cat"), scan / field(line, "parse"));
        per_file.emplace_back(size, scan / files * 1e6);
    }
    std::printf("growth (scan time per file):");
    for (const auto& [size, micros] : per_file) std::printf("  %zu: %.0f us", size, micros);
    std::printf("\n");
    if (!keep) fs::remove_all(work);
    return 0;
}
