// The report page at the size of a 20,000-file repository (the tree of
// every file, the graph at its 8,000-node and 12,000-edge caps): building
// the element tree and writing it as text. Counters give the page's size,
// the shares of the Tree, Graph and Overview tabs, and the peak resident
// memory. Compare the time with `bench/run --files 20000 -- scan`.
#include <benchmark/benchmark.h>

#include "bench/report_corpus.h"
#include "reports/src/components/graph_section.h"
#include "reports/src/components/overview_section.h"
#include "reports/src/components/section_texts.h"
#include "reports/src/components/tree_section.h"
#include "reports/src/report_page.h"
#include "reports/viewer_scripts.h"

namespace {

using namespace corv::reports;
using corv::bench::report_corpus::peak_resident_mb;
using corv::bench::report_corpus::sections;

ReportPageInput page_input() {
    std::array<std::string_view, 6> names;
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = viewer_scripts()[i].file_name;
    return ReportPageInput{sections(), names, false};
}

void BM_RenderReportPage(benchmark::State& state) {
    const ReportPageInput input = page_input();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string page = render_report_page(input);
        size = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    const ReportSection& section = input.sections.front();
    const std::string slug = components::scope_slug(section.root);
    const auto share = [&](const html::Element& view) {
        return static_cast<double>(html::to_html(view).size()) / static_cast<double>(size);
    };
    state.counters["page_MB"] = static_cast<double>(size) / 1e6;
    state.counters["tree_share"] = share(components::render_file_tree(slug, section.tree));
    state.counters["graph_share"] = share(components::render_graph_section(section, "graph-" + slug));
    state.counters["overview_share"] = share(components::render_overview_section(section));
    state.counters["peak_MB"] = peak_resident_mb();
}
BENCHMARK(BM_RenderReportPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
