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

#include "corpus_files.h"
#include "common/text/utf8.h"
#include "lang/dart/analyze_dart_file.h"
#include "lang/go/analyze_go_file.h"
#include "lang/html/analyze_html_file.h"
#include "lang/swift/analyze_swift_file.h"

namespace {

namespace fs = std::filesystem;

using BenchFile = corv::bench::CorpusFile;

// Files by extension (".go", ".swift", ".dart", ".html"), in path order.
const std::map<std::string, std::vector<BenchFile>>& bench_files() {
    // A function-local static is filled on the first call alone, so the tree is read once however
    // many benchmarks run. That read falls outside the measured time, since run() looks its files
    // up before it enters the timing loop.
    static const std::map<std::string, std::vector<BenchFile>> files = [] {
        std::map<std::string, std::vector<BenchFile>> result;
        for (BenchFile& file : corv::bench::read_corpus(corv::bench::corpus_dir("CORV_WEB_LANG_BENCH_DIR", {}),
                                                        {".go", ".swift", ".dart", ".html"})) {
            // The key keeps its leading dot, as extension() returns it, so lookups must say ".go"
            // and not "go". An extension that no file has gets no entry, which run() relies on to
            // tell an absent language.
            result[file.path.extension().string()].push_back(std::move(file));
        }
        return result;
    }();
    return files;
}

// Times one analyser over the files of one extension. The callable is handed a whole BenchFile and
// must return an object whose `exports` has a size().
template <class Analyse>
void run(benchmark::State& state, const std::string& extension, Analyse analyse) {
    const auto found = bench_files().find(extension);
    // Without this exit, a missing corpus would time an empty loop and report a meaningless speed.
    if (found == bench_files().end()) {
        state.SkipWithError(("no " + extension + " files: set CORV_WEB_LANG_BENCH_DIR").c_str());
        return;
    }
    std::int64_t bytes = 0;
    for (const BenchFile& file : found->second) bytes += static_cast<std::int64_t>(file.text.size());
    for (auto _ : state) {
        // One iteration is a pass over the whole list, so the time shown is for all files together
        // and not per file. Handing the export count to DoNotOptimize keeps the compiler from
        // dropping an analysis whose result is otherwise unused.
        for (const BenchFile& file : found->second) benchmark::DoNotOptimize(analyse(file).exports.size());
    }
    // Three files of 2,000 bytes each over 100 iterations count as 600,000 bytes, from which the
    // library derives the rate.
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["files"] = static_cast<double>(found->second.size());
}

void BM_AnalyzeGoFile(benchmark::State& state) {
    run(state, ".go", [](const BenchFile& file) { return corv::lang::go::analyze_go_file(file.text, file.path.native()); });
}

void BM_AnalyzeSwiftFile(benchmark::State& state) {
    run(state, ".swift",
        [](const BenchFile& file) { return corv::lang::swift::analyze_swift_file(file.text, file.path.native()); });
}

void BM_AnalyzeDartFile(benchmark::State& state) {
    run(state, ".dart", [](const BenchFile& file) { return corv::lang::dart::analyze_dart_file(file.text, file.path.native()); });
}

void BM_AnalyzeHtmlFile(benchmark::State& state) {
    const fs::path root = fs::current_path();
    const corv::analyzer::ResolverContext resolver{corv::analyzer::default_extension_set()};
    const corv::analyzer::js::CommandNameFilters filters;
    // The root, resolver and filters are built once, before the timing starts; the settings name
    // the file, so they are made anew for each one and their cost is part of the measurement.
    // Capturing by reference works because run() has finished with the lambda before these locals
    // end.
    run(state, ".html", [&](const BenchFile& file) {
        const corv::lang::html::HtmlSettings settings{file.path.native(), root, resolver, nullptr, filters};
        return corv::lang::html::analyze_html_file(file.text, file.path.native(), settings, nullptr);
    });
}

BENCHMARK(BM_AnalyzeGoFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyzeSwiftFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyzeDartFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyzeHtmlFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
