// The report sections' JSON round trip at the size of a 20,000-file
// repository: one section with the tree of every file (ten per folder) and
// an import graph cut to 8,000 nodes and 12,000 edges. Times writing the
// compact text and reading it back into the views' records; counters give
// the text's size and the process's peak resident memory.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/report_corpus.h"
#include "reports/model/report_json.h"

namespace {

using namespace corv::reports;
using corv::bench::report_corpus::peak_resident_mb;
using corv::bench::report_corpus::sections;

void BM_SerializeReportSections(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) {
        auto text = serialize_report_sections(sections());
        size = text->size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["text_MB"] = static_cast<double>(size) / 1e6;
    state.counters["peak_MB"] = peak_resident_mb();
}
BENCHMARK(BM_SerializeReportSections)->Unit(benchmark::kMillisecond);

void BM_ReadReportSectionsForViews(benchmark::State& state) {
    const std::string text = *serialize_report_sections(sections());
    for (auto _ : state) {
        auto read = deserialize_report_sections_for_views(text);
        benchmark::DoNotOptimize(read);
    }
    state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["peak_MB"] = peak_resident_mb();
}
BENCHMARK(BM_ReadReportSectionsForViews)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
