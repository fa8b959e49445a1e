// Throughput of the Makefile, shell, Zig and CSS analysers and of the
// layout-map line scans on real-sized synthetic files (lang_corpus.h), one
// thread each, reported as bytes_per_second. Compare with BM_AnalyzeJsFile
// of js_analysis_bench for the JavaScript/TypeScript path.
#include <benchmark/benchmark.h>

#include <mutex>

#include <string>
#include <vector>

#include "findings/layoutmap/finder.h"
#include "lang/css/analyze_css_file.h"
#include "lang/make/analyze_makefile.h"
#include "lang/shell/analyze_shell_script.h"
#include "lang/zig/analyze_zig_file.h"
#include "lang_corpus.h"

namespace {

using corv::bench::CorpusKind;

// Measures six scans over synthetic texts held in memory, so no disk access is timed. Each BM_
// function passes a corpus kind and a small lambda to run(), which fetches the texts from corpus()
// and loops over them. The lambdas return the size of one result list, a cheap value that keeps
// the analysis from being optimised away.
constexpr std::size_t kFilesPerKind = 200;

// Builds a kind's texts on first use and returns the same vector afterwards; call_once keeps this
// to one build even with several threads. The seed is fixed at 1, so runs see equal input.
const std::vector<std::string>& corpus(CorpusKind kind) {
    // Indexed by the enumerator's value, so both arrays need one slot per CorpusKind; a sixth kind
    // needs both enlarged.
    static std::vector<std::string> texts[5];
    static std::once_flag once[5];
    const auto slot = static_cast<std::size_t>(kind);
    std::call_once(once[slot], [&] {
        for (std::size_t index = 0; index < kFilesPerKind; ++index) {
            texts[slot].push_back(corv::bench::corpus_text(kind, index, 1));
        }
    });
    return texts[slot];
}

template <class Analyse>
void run(benchmark::State& state, CorpusKind kind, Analyse analyse) {
    // Fetched before the timed loop, which keeps the generation out of the measurement.
    const std::vector<std::string>& texts = corpus(kind);
    std::int64_t bytes = 0;
    for (const std::string& text : texts) bytes += static_cast<std::int64_t>(text.size());
    for (auto _ : state) {
        for (const std::string& text : texts) benchmark::DoNotOptimize(analyse(text));
    }
    // `bytes` is the size of one pass over all texts, and an iteration is one such pass.
    state.SetBytesProcessed(bytes * static_cast<std::int64_t>(state.iterations()));
}

void BM_AnalyzeMakefile(benchmark::State& state) {
    run(state, CorpusKind::makefile,
        [](const std::string& text) { return corv::lang::make::analyze_makefile(text, "rules.mk").exports.size(); });
}
void BM_AnalyzeShellScript(benchmark::State& state) {
    run(state, CorpusKind::shell,
        [](const std::string& text) { return corv::lang::shell::analyze_shell_script(text, "run.sh").local_uses.size(); });
}
void BM_AnalyzeZigFile(benchmark::State& state) {
    run(state, CorpusKind::zig,
        [](const std::string& text) { return corv::lang::zig::analyze_zig_file(text, "lib.zig").exports.size(); });
}
void BM_AnalyzeCssFile(benchmark::State& state) {
    run(state, CorpusKind::css,
        [](const std::string& text) { return corv::lang::css::analyze_css_file(text, "style.css").imports.size(); });
}
// Uses the same texts as BM_AnalyzeCssFile, so the two rates can be compared directly.
void BM_LayoutStyleScan(benchmark::State& state) {
    run(state, CorpusKind::css,
        [](const std::string& text) { return corv::findings::layoutmap::scan_style_text(text, "style.css", {}).size(); });
}
void BM_LayoutScriptScan(benchmark::State& state) {
    run(state, CorpusKind::styled_tsx,
        [](const std::string& text) { return corv::findings::layoutmap::scan_script_text(text, "Panel.tsx", {}).size(); });
}

// The time shown is for a pass over all 200 files, not for one.
BENCHMARK(BM_AnalyzeMakefile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyzeShellScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyzeZigFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyzeCssFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutStyleScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutScriptScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
