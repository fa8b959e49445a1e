// Throughput of the JavaScript/TypeScript analysis on real-world files: the
// .js files under a directory (default: ./node_modules, or the directory in
// CORV_JS_BENCH_DIR), analysed one after the other on one thread.
//
//   BM_Parse           tree-sitter parse alone (plus the typed view's
//                      statement list and error scan)
//   BM_ParseSemantic   parse + the semantic analysis (scopes, symbols)
//   BM_AnalyzeJsFile   the whole analyze_js_file
//
// MB/s is reported as bytes_per_second; the parse share of the whole analysis
// is BM_Parse's time over BM_AnalyzeJsFile's, and "our walk" is the rest.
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
#include "lang/js/analyze_js_file.h"
#include "lang/js/scope_binder.h"
#include "lang/js/syntax_tree.h"

namespace {

namespace fs = std::filesystem;
using corv::analyzer::js::ModuleKind;
using corv::analyzer::js::ParseMode;

using BenchFile = corv::bench::CorpusFile;

const std::vector<BenchFile>& bench_files() {
    static const std::vector<BenchFile> files =
        corv::bench::read_corpus(corv::bench::corpus_dir("CORV_JS_BENCH_DIR", fs::current_path() / "node_modules"),
                                 {".js"});
    return files;
}

std::int64_t total_bytes(const std::vector<BenchFile>& files) {
    std::int64_t total = 0;
    for (const BenchFile& file : files) total += static_cast<std::int64_t>(file.text.size());
    return total;
}

bool check_files(benchmark::State& state) {
    if (!bench_files().empty()) return true;
    state.SkipWithError("no .js files: run from the repository root or set CORV_JS_BENCH_DIR");
    return false;
}

void BM_Parse(benchmark::State& state) {
    if (!check_files(state)) return;
    const ParseMode mode{ModuleKind::unambiguous, false};
    for (auto _ : state) {
        for (const BenchFile& file : bench_files()) {
            auto program = corv::analyzer::js::parse(file.text, mode);
            benchmark::DoNotOptimize(program->statements().size());
        }
    }
    state.SetBytesProcessed(state.iterations() * total_bytes(bench_files()));
    state.counters["files"] = static_cast<double>(bench_files().size());
}

void BM_ParseSemantic(benchmark::State& state) {
    if (!check_files(state)) return;
    const ParseMode mode{ModuleKind::unambiguous, false};
    for (auto _ : state) {
        for (const BenchFile& file : bench_files()) {
            auto program = corv::analyzer::js::parse(file.text, mode);
            auto model = corv::analyzer::js::analyze_semantics(*program);
            benchmark::DoNotOptimize(model.symbols.size());
        }
    }
    state.SetBytesProcessed(state.iterations() * total_bytes(bench_files()));
}

void BM_AnalyzeJsFile(benchmark::State& state) {
    if (!check_files(state)) return;
    const fs::path root = fs::current_path();
    const corv::analyzer::ResolverContext resolver_context{corv::analyzer::default_extension_set()};
    const corv::analyzer::js::CommandNameFilters filters;
    for (auto _ : state) {
        for (const BenchFile& file : bench_files()) {
            auto record = corv::analyzer::analyze_js_file(file.text, file.path.native(), root, resolver_context, nullptr,
                                                          file.path.native(), filters);
            benchmark::DoNotOptimize(record.exports.size());
        }
    }
    state.SetBytesProcessed(state.iterations() * total_bytes(bench_files()));
}

BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSemantic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyzeJsFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
