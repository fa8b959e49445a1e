// Opens a report in headless chromium, as the report's browser test does,
// and prints: time to the load event, to the graph's first `layoutstop`,
// the longest main-thread task, and how long the Graph button takes to be
// answered (click to the second frame after it).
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
      made.one('layoutstop', () => { if (!window.__layoutStop) window.__layoutStop = performance.now(); });
    return made; };
  Object.assign(real, v); } });
)";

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
    } catch (const std::exception& error) {
        std::fprintf(stderr, "report_open_bench: %s\n", error.what());
        status = 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);
    return status;
}
