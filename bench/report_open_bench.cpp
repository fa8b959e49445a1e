// Opens a report in headless chromium, as the report's browser test does,
// and prints: time to the load event, to the graph's first `layoutstop`,
// the longest main-thread task, and how long the Graph button takes to be
// answered (click to the second frame after it); then the same for opening
// Exact Twins and the crowds Graph View.
//
//     build/release/bench/report_open_bench /path/to/report.html
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/reports/browser/cdp_client.h"

namespace {

using corv::testing::cdp::Browser;
using std::chrono::seconds;

// Installed before the page's own scripts: long tasks and the first layout's end.
constexpr const char* kProbe = R"(
window.__longest = 0;
try { new PerformanceObserver((list) => { for (const e of list.getEntries())
  window.__longest = Math.max(window.__longest, e.duration); }).observe({ type: 'longtask', buffered: true }); } catch (e) {}
let real;
Object.defineProperty(window, 'cytoscape', { configurable: true, get() { return real; }, set(v) {
  real = function () { const made = v.apply(this, arguments);
    if (made && typeof made.one === 'function')
      made.on('layoutstop', () => { if (!window.__layoutStop) window.__layoutStop = performance.now();
        window.__lastLayoutStop = performance.now(); });
    return made; };
  Object.assign(real, v); } });
)";

// Opens a finding tab (the time to the click's second frame and the longest
// task meanwhile), then its graph's panel: the time to the click's second
// frame, to the graph's layout end or its "too large" notice, and the
// longest main-thread task meanwhile; -1 when the report has no such panel.
void open_finding_graph(Browser& browser, const char* name, const char* tab, const char* content) {
    const std::string script =
        std::string("new Promise((resolve) => { const header = document.querySelector('[data-toggle=\"") + content +
        "\"]'); if (!header) return resolve([-1, -1, -1, 0, -1, -1]);"
        " window.__longest = 0; const tabStart = performance.now();"
        " document.querySelector('.nav-item[data-tab=\"" + tab + "\"]').click();"
        " requestAnimationFrame(() => requestAnimationFrame(() => { const tabMs = performance.now() - tabStart;"
        " const tabLongest = window.__longest;"
        " window.__longest = 0; window.__lastLayoutStop = 0; const t0 = performance.now(); header.click();"
        " requestAnimationFrame(() => requestAnimationFrame(() => { const answered = performance.now() - t0;"
        " const start = Date.now(); (function poll() {"
        "   const notice = document.querySelector('.graph-too-large');"
        "   if (window.__lastLayoutStop || notice || Date.now() - start > 120000) {"
        "     const done = window.__lastLayoutStop ? window.__lastLayoutStop - t0 : (notice ? answered : -1);"
        "     return setTimeout(() => resolve([answered, done, window.__longest, notice ? 1 : 0,"
        "       tabMs, tabLongest]), 500); }"
        "   setTimeout(poll, 50); })(); })); })); })";
    const auto figures = browser.evaluate(script, seconds(180));
    std::printf("%s_tab_click_ms %.0f\n%s_tab_longest_task_ms %.0f\n", name, figures[4].get<double>(), name,
                figures[5].get<double>());
    std::printf("%s_click_ms %.0f\n%s_layout_end_ms %.0f\n%s_longest_task_ms %.0f\n%s_too_large_notice %d\n", name,
                figures[0].get<double>(), name, figures[1].get<double>(), name, figures[2].get<double>(), name,
                figures[3].get<int>());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: report_open_bench REPORT.html\n");
        return 2;
    }
    const auto chromium = corv::testing::cdp::find_chromium();
    if (!chromium) {
        std::fprintf(stderr, "chromium is not installed (scripts/bootstrap installs it)\n");
        return 1;
    }
    const std::filesystem::path report = std::filesystem::absolute(argv[1]);
    const std::filesystem::path profile =
        std::filesystem::temp_directory_path() / ("report-open-bench-" + std::to_string(::getpid()));
    int status = 0;
    try {
        Browser browser(*chromium, profile, seconds(30));
        browser.open_page();
        browser.call("Page.enable");
        browser.call("Runtime.enable");
        browser.call("Page.addScriptToEvaluateOnNewDocument", {{"source", kProbe}});
        const auto start = corv::testing::cdp::Clock::now();
        browser.call("Page.navigate", {{"url", "file://" + report.string()}});
        browser.wait_event("Page.loadEventFired", seconds(60));
        const double load_ms =
            std::chrono::duration<double, std::milli>(corv::testing::cdp::Clock::now() - start).count();
        const double layout_ms = browser.evaluate(
            "new Promise((resolve) => { const t0 = Date.now(); (function poll() {"
            " if (window.__layoutStop || Date.now() - t0 > 60000) return resolve(window.__layoutStop || -1);"
            " setTimeout(poll, 50); })(); })", seconds(70)).get<double>();
        const double click_ms = browser.evaluate(
            "new Promise((resolve) => { const t0 = performance.now();"
            " document.querySelector('.nav-item[data-tab=\"graph\"]').click();"
            " requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - t0))); })",
            seconds(30)).get<double>();
        browser.evaluate("new Promise(r => setTimeout(r, 1000))");
        const double longest_ms = browser.evaluate("window.__longest").get<double>();
        std::printf("load_ms %.0f\nfirst_layoutstop_ms %.0f\nlongest_task_ms %.0f\ngraph_click_ms %.0f\n", load_ms,
                    layout_ms, longest_ms, click_ms);
        open_finding_graph(browser, "exact_twins", "twins", "twins-exact-content");
        open_finding_graph(browser, "crowds_graph", "crowds", "crowds-graph-content");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "report_open_bench: %s\n", error.what());
        status = 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);
    return status;
}
