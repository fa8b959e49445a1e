// The report page at the size of a 20,000-file repository (the tree of
// every file, the graph at its 8,000-node and 12,000-edge caps): rendering
// it (the panels side by side) and writing it as text. Counters give the
// page's size, the shares of the Tree, Graph and Overview tabs, the bytes of
// the Twins, Crowds and Dead Code panels and of their two data scripts, and
// the peak resident memory after the renders (`peak_MB`) and before the
// first one (`corpus_MB`: the records and the page input's copy of them).
// Compare the time with `bench/run --files 20000 -- scan`. With
// CORV_REPORT_BENCH_PAGE set, the page is also written to that file, to
// compare two builds byte for byte.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

#include "bench/report_corpus.h"
#include "reports/src/components/crowds_section.h"
#include "reports/src/components/dead_code_section.h"
#include "reports/src/components/graph_section.h"
#include "reports/src/components/overview_section.h"
#include "reports/src/components/section_texts.h"
#include "reports/src/components/tree_section.h"
#include "reports/src/components/twins_section.h"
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
    // The records alone, as the first run finds them (the page input holds a copy).
    static const double corpus_mb = peak_resident_mb();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string page = render_report_page(input);
        size = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    // Before the panels below are made again for their sizes.
    state.counters["peak_MB"] = peak_resident_mb();
    state.counters["corpus_MB"] = corpus_mb;
    if (const char* keep = std::getenv("CORV_REPORT_BENCH_PAGE")) {
        std::ofstream(keep, std::ios::binary) << render_report_page(input);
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
    const auto megabytes = [](const html::Element& view) { return static_cast<double>(html::to_html(view).size()) / 1e6; };
    // A data script's bytes: from its assignment to its closing tag.
    const auto script_megabytes = [](const html::Element& view, std::string_view global) {
        const std::string text = html::to_html(view);
        const std::size_t start = text.find(global);
        return start == std::string::npos ? 0.0
                                          : static_cast<double>(text.find("</script>", start) - start) / 1e6;
    };
    const html::Element twins = components::render_twins_section(section.twins, "");
    const html::Element crowds = components::render_crowds_section(section.crowds, "");
    state.counters["twins_MB"] = megabytes(twins);
    state.counters["twins_data_MB"] = script_megabytes(twins, "window.__TWINS_DATA__");
    state.counters["crowds_MB"] = megabytes(crowds);
    state.counters["crowds_data_MB"] = script_megabytes(crowds, "window.__CROWDS_DATA__");
    state.counters["dead_code_MB"] = megabytes(components::render_dead_code_section(section.dead_exports));
}
BENCHMARK(BM_RenderReportPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
