// Throughput of the Rust file analysis alone: the .rs files under a
// directory (CORV_RUST_BENCH_DIR, default /usr/share/cargo/registry, where
// Debian's librust-*-dev packages put real crates), analysed one after the
// other on one thread. MB/s is reported as bytes_per_second, comparable per
// core with BM_AnalyzeJsFile of js_analysis_bench.
//
// A generated tree serves as well:
//   build/release/bench/gen_rust_repo --out /tmp/rs --files 5000
//   CORV_RUST_BENCH_DIR=/tmp/rs build/release/bench/rust_analysis_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "corpus_files.h"
#include "common/text/utf8.h"
#include "lang/rust/analyze_rust_file.h"

namespace {

namespace fs = std::filesystem;

using BenchFile = corv::bench::CorpusFile;

const std::vector<BenchFile>& bench_files() {
    static const std::vector<BenchFile> files = corv::bench::read_corpus(
        corv::bench::corpus_dir("CORV_RUST_BENCH_DIR", "/usr/share/cargo/registry"), {".rs"});
    return files;
}

void BM_AnalyzeRustFile(benchmark::State& state) {
    if (bench_files().empty()) {
        state.SkipWithError("no .rs files: set CORV_RUST_BENCH_DIR");
        return;
    }
    const corv::lang::rust::RustSettings settings = corv::lang::rust::make_rust_settings({"my_command"});
    std::int64_t bytes = 0;
    for (const BenchFile& file : bench_files()) bytes += static_cast<std::int64_t>(file.text.size());
    for (auto _ : state) {
        for (const BenchFile& file : bench_files()) {
            auto record = corv::lang::rust::analyze_rust_file(file.text, file.relative, settings);
            benchmark::DoNotOptimize(record.local_uses.size());
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["files"] = static_cast<double>(bench_files().size());
}

BENCHMARK(BM_AnalyzeRustFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
