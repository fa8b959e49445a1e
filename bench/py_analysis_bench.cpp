// Throughput of the Python analysis: the .py files under a directory
// (CORV_PY_BENCH_DIR, default /usr/lib/python3/dist-packages), analysed one
// after the other on one thread with analyze_python_file. The directory is
// the root; one resolver memo serves every iteration, as one scan's memo
// serves all its files. MB/s is reported as bytes_per_second; compare it
// with BM_AnalyzeJsFile of js_analysis_bench.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "corpus_files.h"
#include "scan/scan_context.h"
#include "common/text/utf8.h"
#include "lang/python/analyze_python_file.h"

namespace {

namespace fs = std::filesystem;

using BenchFile = corv::bench::CorpusFile;

fs::path bench_dir() {
    std::error_code error;
    fs::path dir = fs::canonical(corv::bench::corpus_dir("CORV_PY_BENCH_DIR", "/usr/lib/python3/dist-packages"), error);
    return error ? fs::path() : dir;
}

const std::vector<BenchFile>& bench_files() {
    static const std::vector<BenchFile> files = corv::bench::read_corpus(bench_dir(), {".py"});
    return files;
}

void BM_AnalyzePythonFile(benchmark::State& state) {
    if (bench_files().empty()) {
        state.SkipWithError("no .py files: set CORV_PY_BENCH_DIR");
        return;
    }
    corv::lang::python::PythonSettings settings;
    settings.root = bench_dir();
    settings.python_roots = {settings.root};
    settings.resolver.extensions = corv::analyzer::default_extension_set();
    settings.stdlib_modules = &corv::analyzer::python_stdlib_module_names();
    std::int64_t bytes = 0;
    for (const BenchFile& file : bench_files()) bytes += static_cast<std::int64_t>(file.text.size());
    for (auto _ : state) {
        for (const BenchFile& file : bench_files()) {
            settings.file_path = file.path;
            auto record = corv::lang::python::analyze_python_file(file.text, file.relative, settings);
            benchmark::DoNotOptimize(record.imports.size());
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["files"] = static_cast<double>(bench_files().size());
}

BENCHMARK(BM_AnalyzePythonFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
