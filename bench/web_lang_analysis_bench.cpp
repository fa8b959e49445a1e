// Throughput of the Go, Swift, Dart and HTML analysers, one thread (so MB/s
// per core), on the files of one directory tree: the directory in
// CORV_WEB_LANG_BENCH_DIR, for example the output of gen_web_lang_files or a
// tree of real sources. Compare with BM_AnalyzeJsFile of js_analysis_bench.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/text/utf8.h"
#include "lang/dart/analyze_dart_file.h"
#include "lang/go/analyze_go_file.h"
#include "lang/html/analyze_html_file.h"
#include "lang/swift/analyze_swift_file.h"

namespace {

namespace fs = std::filesystem;

struct BenchFile {
    std::string path;
    std::string text;
};

// Files by extension (".go", ".swift", ".dart", ".html"), in path order.
const std::map<std::string, std::vector<BenchFile>>& bench_files() {
    static const std::map<std::string, std::vector<BenchFile>> files = [] {
        std::map<std::string, std::vector<BenchFile>> result;
        const char* configured = std::getenv("CORV_WEB_LANG_BENCH_DIR");
        if (configured == nullptr) return result;
        std::error_code error;
        std::vector<fs::path> paths;
        for (fs::recursive_directory_iterator it(configured, fs::directory_options::skip_permission_denied, error), end;
             it != end && !error; it.increment(error)) {
            const std::string extension = it->path().extension().string();
            if (it->is_regular_file(error) &&
                (extension == ".go" || extension == ".swift" || extension == ".dart" || extension == ".html")) {
                paths.push_back(it->path());
            }
        }
        std::sort(paths.begin(), paths.end());
        for (const fs::path& path : paths) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            result[path.extension().string()].push_back({path.string(), corv::text::from_utf8_lossy(bytes.str())});
        }
        return result;
    }();
    return files;
}

template <class Analyse>
void run(benchmark::State& state, const std::string& extension, Analyse analyse) {
    const auto found = bench_files().find(extension);
    if (found == bench_files().end()) {
        state.SkipWithError(("no " + extension + " files: set CORV_WEB_LANG_BENCH_DIR").c_str());
        return;
    }
    std::int64_t bytes = 0;
    for (const BenchFile& file : found->second) bytes += static_cast<std::int64_t>(file.text.size());
    for (auto _ : state) {
        for (const BenchFile& file : found->second) benchmark::DoNotOptimize(analyse(file).exports.size());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["files"] = static_cast<double>(found->second.size());
}

void BM_AnalyzeGoFile(benchmark::State& state) {
    run(state, ".go", [](const BenchFile& file) { return corv::lang::go::analyze_go_file(file.text, file.path); });
}

void BM_AnalyzeSwiftFile(benchmark::State& state) {
    run(state, ".swift",
        [](const BenchFile& file) { return corv::lang::swift::analyze_swift_file(file.text, file.path); });
}

void BM_AnalyzeDartFile(benchmark::State& state) {
    run(state, ".dart", [](const BenchFile& file) { return corv::lang::dart::analyze_dart_file(file.text, file.path); });
}

void BM_AnalyzeHtmlFile(benchmark::State& state) {
    const fs::path root = fs::current_path();
    const corv::analyzer::ResolverContext resolver{corv::analyzer::default_extension_set()};
    const corv::analyzer::js::CommandNameFilters filters;
    run(state, ".html", [&](const BenchFile& file) {
        const corv::lang::html::HtmlSettings settings{file.path, root, resolver, nullptr, filters};
        return corv::lang::html::analyze_html_file(file.text, file.path, settings, nullptr);
    });
}

BENCHMARK(BM_AnalyzeGoFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyzeSwiftFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyzeDartFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyzeHtmlFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
