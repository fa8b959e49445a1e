// The report `corv auto` writes, opened in a real headless chromium: no
// script error, console error, policy violation, failed load or dialog;
// every navigation button shows its panel; the graph is drawn; the theme
// and the test-file switch work; a hostile file name runs nothing.
#include <gtest/gtest.h>

#include "tests/reports/browser/cdp_client.h"
#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using std::chrono::seconds;

const std::vector<FixtureFile> kFixture = {
    {"src/a.ts", "import { b } from './b';\nexport function a() { return b(); }\n"},
    {"src/b.ts", "import { a } from './a';\nexport function b() { return a(); }\n"},
    {"src/q\"'><img src=x onerror=alert(1)>.ts", "export const hostile = 1;\n"},
    {"src/c.test.ts", "import { a } from './a';\nexport const t = a;\n"},
};

// The failures the page may not produce.
std::vector<std::string> page_errors(const std::vector<json>& events) {
    std::vector<std::string> errors;
    for (const json& event : events) {
        const std::string method = event.value("method", "");
        const json& params = event["params"];
        if (method == "Runtime.exceptionThrown" || method == "Page.javascriptDialogOpening") {
            errors.push_back(method + " " + params.dump());
        } else if (method == "Runtime.consoleAPICalled" && params.value("type", "") == "error") {
            errors.push_back(method + " " + params.dump());
        } else if (method == "Log.entryAdded" && params["entry"].value("level", "") == "error") {
            errors.push_back(method + " " + params.dump());
        }
    }
    return errors;
}

TEST(ReportBrowser, TheReportWorksInChromium) {
    const std::optional<std::string> chromium = cdp::find_chromium();
    if (!chromium) GTEST_SKIP() << "chromium is not installed (scripts/bootstrap installs it)";

    TempDir cache;
    FixtureRepo repo(kFixture, FixtureRepo::Git::None);
    const CliOutput run =
        run_cli({.args = {"auto"}, .env = {{"CORV_CACHE_DIR", cache.path().string()}}, .cwd = repo.path().string()});
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    const std::string marker = "Artifacts saved under ";
    const std::size_t at = run.stderr_text.find(marker);
    ASSERT_NE(at, std::string::npos) << run.stderr_text;
    const std::size_t start = at + marker.size();
    const fs::path report = fs::path(run.stderr_text.substr(start, run.stderr_text.find(":\n", start) - start)) / "report.html";
    ASSERT_TRUE(fs::exists(report));

    TempDir profile;
    cdp::Browser browser(*chromium, profile.path() / "profile", seconds(30));
    browser.open_page();
    browser.call("Runtime.enable");
    browser.call("Log.enable");
    browser.call("Page.enable");
    browser.call("Network.enable");
    browser.call("Page.navigate", {{"url", "file://" + report.string()}});
    browser.wait_event("Page.loadEventFired", seconds(30));

    // The document as written: title, one section view of seventeen panels,
    // the six library scripts and no other loaded address, the footer.
    EXPECT_EQ(browser.evaluate("document.title"), "Corvane Report");
    EXPECT_EQ(browser.evaluate("document.querySelectorAll('.section-view .tab-panel').length"), 17);
    std::vector<std::string> loaded;
    for (const json& event : browser.events) {
        if (event["method"] != "Network.requestWillBeSent") continue;
        const std::string url = event["params"]["request"]["url"];
        if (url.starts_with("data:") || url == "file://" + report.string()) continue;
        loaded.push_back(url.substr(url.rfind('/') + 1));
    }
    EXPECT_EQ(loaded, (std::vector<std::string>{"corvane-cytoscape.min.js", "corvane-dagre.min.js", "corvane-cytoscape-dagre.js",
                           "corvane-layout-base.js", "corvane-cose-base.js", "corvane-cytoscape-cose-bilkent.js"}));
    EXPECT_EQ(browser.evaluate("Array.from(document.querySelectorAll('.evidence-value')).slice(0, 2)"
                               ".map(e => e.textContent)"),
              json::array({"corvane-suite v0.12.4", repo.path().string()}));

    // Every navigation button shows its panel, with a box, in the visible section view.
    const json tabs = browser.evaluate(
        "Array.from(document.querySelectorAll('.sidebar-nav .nav-item')).map(b => b.dataset.tab)");
    ASSERT_EQ(tabs.size(), 14U);
    for (const json& tab : tabs) {
        const std::string name = tab.get<std::string>();
        SCOPED_TRACE(name);
        const json shown = browser.evaluate(
            "(() => { document.querySelector('.nav-item[data-tab=\"" + name + "\"]').click();"
            " const p = document.querySelector('.section-view.active .tab-panel.active');"
            " const r = p.getBoundingClientRect();"
            " return [p.dataset.tabName, r.width > 0, r.height > 0]; })()");
        // Panels whose views are not built yet hold an empty frame: no height.
        const bool built = name == "overview" || name == "tools" || name == "cycles" || name == "graph" || name == "tree";
        EXPECT_EQ(shown, json::array({name, true, built}));
    }

    // The Graph: enhanced, with component rows, and drawn (not one colour).
    browser.evaluate("document.querySelector('.nav-item[data-tab=\"graph\"]').click()");
    const json drawn = browser.evaluate(
        "new Promise((resolve) => { const t0 = Date.now(); (function poll() {"
        " const g = document.querySelector('.section-view.active .graph');"
        " const rows = document.querySelectorAll('.section-view.active [data-role=\"component-table\"] tr').length;"
        " if (g && g.dataset.enhanced === '1' && rows > 0) return setTimeout(() => resolve(rows), 1500);"
        " if (Date.now() - t0 > 15000) return resolve(0); setTimeout(poll, 100); })(); })",
        seconds(25));
    ASSERT_GT(drawn.get<int>(), 0);
    const json box = browser.evaluate(
        "(() => { const g = document.querySelector('.section-view.active .graph'); g.scrollIntoView();"
        " const r = g.getBoundingClientRect();"
        " return [r.x, r.y, r.width, r.height]; })()");
    ASSERT_GT(box[2].get<double>(), 10.0);
    const json shot = browser.call("Page.captureScreenshot",
                                   {{"format", "png"}, {"clip", {{"x", box[0]}, {"y", box[1]}, {"width", box[2]},
                                                                 {"height", box[3]}, {"scale", 1}}}});
    // Decoded in the page itself: the screenshot holds more than one colour.
    const json colours = browser.evaluate(
        "new Promise((resolve) => { const img = new Image(); img.onload = () => {"
        " const c = document.createElement('canvas'); c.width = img.width; c.height = img.height;"
        " const x = c.getContext('2d'); x.drawImage(img, 0, 0);"
        " const d = x.getImageData(0, 0, c.width, c.height).data; const seen = new Set();"
        " for (let i = 0; i < d.length && seen.size < 3; i += 16) seen.add(d[i] + ',' + d[i+1] + ',' + d[i+2]);"
        " resolve(seen.size); }; img.onerror = () => resolve(-1); img.src = 'data:image/png;base64," +
        shot["data"].get<std::string>() + "'; })");
    EXPECT_GT(colours.get<int>(), 1) << box.dump() << " "
                                     << browser.evaluate("document.querySelector('.section-view.active .graph canvas') ? 'canvas' : 'none'");

    // Theme switch stores its choice; Hide Tests hides test rows.
    const json theme = browser.evaluate(
        "(() => { document.querySelector('[data-role=\"theme-toggle\"]').click();"
        " const first = localStorage.getItem('corvane-theme');"
        " document.querySelector('[data-role=\"theme-toggle\"]').click();"
        " return [first, localStorage.getItem('corvane-theme')]; })()");
    ASSERT_TRUE(theme.is_array());
    EXPECT_NE(theme[0], theme[1]);
    EXPECT_TRUE(theme[0] == "dark" || theme[0] == "light");
    const json tests = browser.evaluate(
        "(() => { const marked = document.createElement('div'); marked.dataset.isTest = 'true';"
        " document.body.appendChild(marked); document.getElementById('toggle-tests-btn').click();"
        " return [getComputedStyle(marked).display, document.getElementById('test-toggle-text').textContent,"
        " localStorage.getItem('corvane-hide-tests')]; })()");
    EXPECT_EQ(tests, json::array({"none", "Show Tests", "true"}));

    // The hostile name is shown as text and ran nothing.
    EXPECT_EQ(browser.evaluate("document.querySelectorAll('img[src=\"x\"]').length"), 0);
    EXPECT_EQ(browser.evaluate("document.body.textContent.includes('q\"\\'><img src=x onerror=alert(1)>.ts')"), true);

    browser.evaluate("new Promise(r => setTimeout(r, 300))");
    EXPECT_EQ(page_errors(browser.events), std::vector<std::string>{});
}

}  // namespace
}  // namespace corv::testing
