// The report `corv auto` writes, opened in a real headless chromium: no
// script error, console error, policy violation, failed load or dialog;
// every navigation button shows its panel; the graph is drawn and opens
// fitted to its view inside the window; the theme switches on the first
// click; Hide Tests hides test rows, the file tree's too; the atlas `corv
// auto` wrote is shown; styled pipeline cards and twins headers; a hostile
// file name runs nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/reports/browser/cdp_client.h"
#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using std::chrono::seconds;

// a.ts and b.ts import each other, which gives the graph a cycle; c.test.ts is the row that Hide
// Tests must hide. The third name ends a quoted attribute with its quotes and then opens an img
// whose failed load calls alert(1), so putting it into the page as markup would add an element and
// raise a dialog, and the checks look for both.
const std::vector<FixtureFile> kFixture = {
    {"src/a.ts", "import { b } from './b';\nexport function a() { return b(); }\n"},
    {"src/b.ts", "import { a } from './a';\nexport function b() { return a(); }\n"},
    {"src/q\"'><img src=x onerror=alert(1)>.ts", "export const hostile = 1;\n"},
    {"src/c.test.ts", "import { a } from './a';\nexport const t = a;\n"},
};

// The failures the page may not produce.
std::vector<std::string> page_errors(const std::vector<json>& events) {
    // Works on the events that Browser::next_message() kept, which are the messages with a method;
    // replies to commands are not among them. The full parameters go into the text, so a failed
    // comparison prints what the page did.
    std::vector<std::string> errors;
    for (const json& event : events) {
        const std::string method = event.value("method", "");
        const json& params = event["params"];
        // A dialog counts because the fixture's file name would open one through alert(1) if it
        // ran as markup.
        if (method == "Runtime.exceptionThrown" || method == "Page.javascriptDialogOpening") {
            errors.push_back(method + " " + params.dump());
        } else if (method == "Runtime.consoleAPICalled" && params.value("type", "") == "error") {
            // Only the error type counts; console warnings and plain logs pass.
            errors.push_back(method + " " + params.dump());
        } else if (method == "Log.entryAdded" && params["entry"].value("level", "") == "error") {
            // These entries come from the browser itself, for example for a failed load, and do
            // not pass through the page's console object, so the branch above would miss them.
            errors.push_back(method + " " + params.dump());
        }
    }
    return errors;
}

// Runs `corv auto` on a fixture and gives the report it wrote ("" on failure).
fs::path auto_report(const FixtureRepo& repo, const TempDir& cache) {
    const CliOutput run =
        run_cli({.args = {"auto"}, .env = {{"CORV_CACHE_DIR", cache.path().string()}}, .cwd = repo.path().string()});
    // A failed run is recorded here but does not end the function; the caller learns from the
    // returned path whether there is a report to open.
    EXPECT_EQ(run.status, 0) << run.stderr_text;
    const std::string marker = "Artifacts saved under ";
    const std::size_t at = run.stderr_text.find(marker);
    if (at == std::string::npos) {
        ADD_FAILURE() << run.stderr_text;
        return {};
    }
    const std::size_t start = at + marker.size();
    // The directory runs from the end of the marker to the first colon that ends a line.
    // "Artifacts saved under /tmp/r/out:" followed by a newline gives /tmp/r/out/report.html.
    // Searching for the colon together with the newline keeps a colon inside the path from cutting
    // it short.
    const fs::path report =
        fs::path(run.stderr_text.substr(start, run.stderr_text.find(":\n", start) - start)) / "report.html";
    EXPECT_TRUE(fs::exists(report));
    return report;
}

// The page must be opened first, since that sets the session later commands are sent to. The
// domains are enabled before the navigation because their events are what page_errors() and the
// loaded-address check read, and those raised while the page loads have to be caught too.
void open_report(cdp::Browser& browser, const fs::path& report) {
    browser.open_page();
    browser.call("Runtime.enable");
    browser.call("Log.enable");
    browser.call("Page.enable");
    browser.call("Network.enable");
    browser.call("Page.navigate", {{"url", "file://" + report.string()}});
    // The load event marks the end of loading, not of the graph's layout, so tests that need a
    // drawn graph poll for it afterwards.
    browser.wait_event("Page.loadEventFired", seconds(30));
}

// A fixture's report as `corv auto` writes it, opened in chromium.
struct OpenedReport {
    // Members are initialised in the order they are declared, not the order of this list: the
    // cache and the profile exist before auto_report() runs, and the report is written before
    // chromium starts.
    OpenedReport(const std::vector<FixtureFile>& files, const std::string& chromium)
        : repo(files, FixtureRepo::Git::None),
          report(auto_report(repo, cache)),
          browser(chromium, profile.path() / "profile", seconds(30)) {
        // With no report the browser stays without a page, so a test must assert that the path is
        // not empty before it evaluates anything.
        if (!report.empty()) open_report(browser, report);
    }
    // The order of these members matters at the end as well. They are destroyed in reverse, so the
    // browser is killed before the repository it reads from and the profile it writes to go away.
    // Moving browser up would break both ends.
    TempDir cache;
    TempDir profile;
    FixtureRepo repo;
    fs::path report;
    cdp::Browser browser;
};

// The steps share one page and build on each other. The list of loaded addresses is taken before
// anything is clicked, and the window size, the theme and Hide Tests are each put back after use,
// so a new step should also leave the page as it found it.
TEST(ReportBrowser, TheReportWorksInChromium) {
    const std::optional<std::string> chromium = cdp::find_chromium();
    // A machine without chromium skips the test instead of failing it.
    if (!chromium) GTEST_SKIP() << "chromium is not installed (scripts/bootstrap installs it)";

    OpenedReport opened(kFixture, *chromium);
    // Stops here when auto_report() gave an empty path, because no page was opened and the calls
    // below would have nothing to run on.
    ASSERT_FALSE(opened.report.empty());
    cdp::Browser& browser = opened.browser;
    const fs::path& report = opened.report;

    // The document as written: title, one section view of seventeen panels,
    // the six library scripts and no other loaded address, the footer.
    EXPECT_EQ(browser.evaluate("document.title"), "Corvane Report");
    EXPECT_EQ(browser.evaluate("document.querySelectorAll('.section-view .tab-panel').length"), 17);
    std::vector<std::string> loaded;
    for (const json& event : browser.events) {
        if (event["method"] != "Network.requestWillBeSent") continue;
        const std::string url = event["params"]["request"]["url"];
        // The page itself and inline data are expected requests; anything else, including an
        // address on the network, stays in the list and fails the comparison below.
        if (url.starts_with("data:") || url == "file://" + report.string()) continue;
        loaded.push_back(url.substr(url.rfind('/') + 1));
    }
    // Comparing whole vectors fixes the order of the requests too, and a script requested twice
    // would fail.
    EXPECT_EQ(loaded, (std::vector<std::string>{"corvane-cytoscape.min.js", "corvane-dagre.min.js", "corvane-cytoscape-dagre.js",
                           "corvane-layout-base.js", "corvane-cose-base.js", "corvane-cytoscape-cose-bilkent.js"}));
    // The first two evidence values are the program's version and the repository's path. The
    // version is written out here, so this line has to follow it when it changes.
    EXPECT_EQ(browser.evaluate("Array.from(document.querySelectorAll('.evidence-value')).slice(0, 2)"
                               ".map(e => e.textContent)"),
              json::array({"corvane-suite v0.12.4", opened.repo.path().string()}));

    // Every navigation button shows its panel, with a box, in the visible section view.
    const json tabs = browser.evaluate(
        "Array.from(document.querySelectorAll('.sidebar-nav .nav-item')).map(b => b.dataset.tab)");
    // Seventeen panels were counted above, so at least three have no button for this fixture. A
    // feature that adds a button for plain TypeScript files changes this number.
    ASSERT_EQ(tabs.size(), 14U);
    for (const json& tab : tabs) {
        const std::string name = tab.get<std::string>();
        SCOPED_TRACE(name);
        // The click and the reading happen in one expression, so the panel has to switch within
        // the click handler itself. A panel that is not displayed has a box of zero size, which
        // the two comparisons turn into false.
        const json shown = browser.evaluate(
            "(() => { document.querySelector('.nav-item[data-tab=\"" + name + "\"]').click();"
            " const p = document.querySelector('.section-view.active .tab-panel.active');"
            " const r = p.getBoundingClientRect();"
            " return [p.dataset.tabName, r.width > 0, r.height > 0]; })()");
        EXPECT_EQ(shown, json::array({name, true, true}));
    }

    // The Graph: enhanced, with component rows, and drawn (not one colour).
    browser.evaluate("document.querySelector('.nav-item[data-tab=\"graph\"]').click()");
    // Polls every 100 ms until the graph is marked enhanced and the component table has rows, then
    // allows 1.5 seconds for drawing. After 15 seconds it gives up with 0, which the assertion
    // below rejects. The 25 second limit is longer than both waits together, so the page's own
    // answer comes before call() times out.
    const json drawn = browser.evaluate(
        "new Promise((resolve) => { const t0 = Date.now(); (function poll() {"
        " const g = document.querySelector('.section-view.active .graph');"
        " const rows = document.querySelectorAll('.section-view.active [data-role=\"component-table\"] tr').length;"
        " if (g && g.dataset.enhanced === '1' && rows > 0) return setTimeout(() => resolve(rows), 1500);"
        " if (Date.now() - t0 > 15000) return resolve(0); setTimeout(poll, 100); })(); })",
        seconds(25));
    ASSERT_GT(drawn.get<int>(), 0);
    // The box is measured after scrolling because its four numbers become the clip of the
    // screenshot; another scroll between the two would make them disagree.
    const json box = browser.evaluate(
        "(() => { const g = document.querySelector('.section-view.active .graph'); g.scrollIntoView();"
        " const r = g.getBoundingClientRect();"
        " return [r.x, r.y, r.width, r.height]; })()");
    // A collapsed container would leave nothing to photograph, so the test ends here instead of
    // failing later on the colours.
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
    // The script steps 16 bytes at a time, which is one pixel in four at 4 bytes each, and stops
    // once it has seen three colours. A blank graph gives 1 and an image that cannot be decoded
    // gives -1, so both fail. The message tells whether a canvas existed at all.
    EXPECT_GT(colours.get<int>(), 1) << box.dump() << " "
                                     << browser.evaluate("document.querySelector('.section-view.active .graph canvas') ? 'canvas' : 'none'");

    // Every node of the graph lies inside its view, and the view inside the window's width.
    const json fitted = browser.evaluate(
        "(() => { const g = document.querySelector('.section-view.active .graph'); const cy = g._cyreg.cy;"
        " const r = g.getBoundingClientRect(); const inside = cy.nodes().filter((n) => { const p = n.renderedPosition();"
        "   return p.x >= 0 && p.y >= 0 && p.x <= r.width && p.y <= r.height; }).length;"
        " return [inside === cy.nodes().length, cy.nodes().length > 0, r.right, window.innerWidth]; })()");
    // The size is checked first because the lines below index the array.
    ASSERT_EQ(fitted.size(), 4U);
    // A rendered position is the node's centre in pixels from the container's corner, which is why
    // it is compared with 0 and the container's width and height, not with window coordinates.
    EXPECT_EQ(fitted[0], true) << fitted.dump();
    // Without this an empty graph would pass the check above, as 0 nodes inside equals 0 nodes in
    // total.
    EXPECT_EQ(fitted[1], true) << fitted.dump();
    // One pixel of slack allows for fractional box sizes.
    EXPECT_LE(fitted[2].get<double>(), fitted[3].get<double>() + 1) << fitted.dump();

    // The canvas stays inside the window: below the header when there is
    // room for it, else seen whole once scrolled to. (The screenshot's
    // scrollIntoView scrolled the shell too, which a user never can.)
    const std::string canvas_box =
        "(() => { const r = document.querySelector('.section-view.active .graph').getBoundingClientRect();"
        " return [r.top, r.bottom, r.height, window.innerHeight]; })()";
    // First undoes the scrolling of the main area and all its ancestors and announces a resize,
    // then waits 200 ms for the page to react. After that it scrolls by the gap between header and
    // graph: with the container's top at 700 and the header's bottom at 100, scrollTop grows by
    // 600 and the container comes to rest just under the header.
    browser.evaluate(
        "new Promise((resolve) => { const main = document.querySelector('.app-main');"
        " for (let e = main; e; e = e.parentElement) e.scrollTop = 0;"
        " window.dispatchEvent(new Event('resize')); setTimeout(() => {"
        "   const view = document.querySelector('.section-view.active');"
        "   main.scrollTop += view.querySelector('.graph-split-container').getBoundingClientRect().top -"
        "     view.querySelector('.app-header').getBoundingClientRect().bottom; resolve(0); }, 200); })");
    // canvas_box is kept as a string so that the same measurement can be taken here and again at
    // the larger window size.
    const json scrolled = browser.evaluate(canvas_box);
    EXPECT_GE(scrolled[0].get<double>(), 0.0) << scrolled.dump();
    EXPECT_LE(scrolled[1].get<double>(), scrolled[3].get<double>()) << scrolled.dump();
    // A canvas squeezed to almost nothing would fit in the window as well, so a minimum height is
    // asked for.
    EXPECT_GT(scrolled[2].get<double>(), 100.0) << scrolled.dump();
    // A window of 1600 by 1000 is the case with room for the canvas below the header, so no
    // scrolling should be needed there.
    browser.call("Emulation.setDeviceMetricsOverride",
                 {{"width", 1600}, {"height", 1000}, {"deviceScaleFactor", 1}, {"mobile", false}});
    const json roomy = browser.evaluate(
        "new Promise((resolve) => { document.querySelector('.app-main').scrollTop = 0;"
        " window.dispatchEvent(new Event('resize')); setTimeout(() => resolve(" + canvas_box + "), 300); })");
    EXPECT_LE(roomy[1].get<double>(), roomy[3].get<double>()) << roomy.dump();
    // Together with the line above this holds the bottom edge to the last 40 pixels: in a window
    // 1000 high it must lie between 960 and 1000. The canvas may neither run over the window nor
    // leave a large gap under it.
    EXPECT_GE(roomy[1].get<double>(), roomy[3].get<double>() - 40) << roomy.dump();
    // The steps below run at the browser's own window size again.
    browser.call("Emulation.clearDeviceMetricsOverride");


    // The theme switch changes the page on the first click and stores its choice.
    const json theme = browser.evaluate(
        "(() => { const bg = () => getComputedStyle(document.body).backgroundColor; const before = bg();"
        " document.querySelector('[data-role=\"theme-toggle\"]').click();"
        " const first = [localStorage.getItem('corvane-theme'), bg() !== before];"
        " document.querySelector('[data-role=\"theme-toggle\"]').click();"
        " return [first, [localStorage.getItem('corvane-theme'), bg() === before]]; })()");
    // Each pair holds the stored choice and a check of the background. The page starts dark: the
    // first click stores "light" and must change the colour, the second stores "dark" and must
    // bring the first colour back. The colour is read right after the click, so the switch has to
    // take effect at once.
    EXPECT_EQ(theme, json::array({json::array({"light", true}), json::array({"dark", true})}));
    // Hide Tests hides marked rows, the test file's row of the file tree among them.
    const json tests = browser.evaluate(
        "(() => { const marked = document.createElement('div'); marked.dataset.isTest = 'true';"
        " document.body.appendChild(marked); document.getElementById('toggle-tests-btn').click();"
        " const rows = Array.from(document.querySelectorAll('.tree-node')).filter((n) =>"
        "   n.querySelector(':scope > .tree-row .tree-path').textContent.split('/').pop() === 'c.test.ts');"
        " const plain = Array.from(document.querySelectorAll('.tree-node')).find((n) =>"
        "   n.querySelector(':scope > .tree-row .tree-path').textContent.split('/').pop() === 'a.ts');"
        " const result = [getComputedStyle(marked).display, document.getElementById('test-toggle-text').textContent,"
        " localStorage.getItem('corvane-hide-tests'), rows.length, rows.length ? getComputedStyle(rows[0]).display : '',"
        " getComputedStyle(plain).display];"
        " document.getElementById('toggle-tests-btn').click(); return result; })()");
    // In order: a div the script marked as a test itself is hidden, the button now offers the
    // opposite action, and the choice is stored; then exactly one tree row is named c.test.ts and
    // it is hidden, while the row of a.ts still shows. The script clicks the button a second time
    // before it returns, so the rows are back for the steps below.
    EXPECT_EQ(tests, json::array({"none", "Show Tests", "true", 1, "none", "block"}));

    // The atlas `corv auto` just wrote is the one shown.
    EXPECT_EQ(browser.evaluate("(() => { const p = document.querySelector('.tab-panel[data-tab-name=\"atlas\"]');"
                               " return [p.textContent.includes('template \u2014 run'),"
                               " p.querySelectorAll('.atlas-card-lines:not(.muted)').length]; })()"),
              json::array({false, 6}));

    // The hostile name is shown as text and ran nothing.
    EXPECT_EQ(browser.evaluate("document.querySelectorAll('img[src=\"x\"]').length"), 0);
    // The count above shows that the name made no element; this shows that it was not dropped or
    // altered either. The doubled backslash is for C++: the page receives a backslash and a quote,
    // which JavaScript reads as the quote alone.
    EXPECT_EQ(browser.evaluate("document.body.textContent.includes('q\"\\'><img src=x onerror=alert(1)>.ts')"), true);

    // Events are taken off the socket only while a command waits for its reply. This call gives
    // late errors 300 ms to happen and also collects them, so it must stay before page_errors().
    browser.evaluate("new Promise(r => setTimeout(r, 300))");
    // Compared with an empty list, not by size, so that a failure prints the errors themselves.
    EXPECT_EQ(page_errors(browser.events), std::vector<std::string>{});
}

// Laid out while its tab is hidden, a graph of a few hundred files is fitted
// when the tab is first shown: every node is in view.
// Scripts a repository plants under the viewer scripts' names beside the
// page `corv report -o report.html` writes (a file, and a link to a file
// elsewhere) never run: the page gets the program's own scripts, and the
// link's target is left as it was.
TEST(ReportBrowser, PlantedViewerScriptsNeverRun) {
    const std::optional<std::string> chromium = cdp::find_chromium();
    if (!chromium) GTEST_SKIP() << "chromium is not installed (scripts/bootstrap installs it)";

    // Leaves two traces, a changed title and a global variable, so that a run is noticed even if
    // the page later sets its own title.
    const std::string planted = "document.title = 'planted'; window.__planted = 1;\n";
    std::vector<FixtureFile> files = kFixture;
    files.push_back({"corvane-cytoscape.min.js", planted});
    // These come before the browser, so it is destroyed first and its profile is no longer in use
    // when the directory goes.
    TempDir cache;
    TempDir profile;
    TempDir elsewhere;
    FixtureRepo repo(files, FixtureRepo::Git::None);
    // The link's target lies outside the repository, where only a write that follows the link
    // could reach it.
    const fs::path target = elsewhere.write("evil.js", planted);
    fs::create_symlink(target, repo.path() / "corvane-dagre.min.js");
    // The files and the link have to be in place before this run, since the report is written into
    // the same directory and its scripts take the same names.
    const CliOutput run = run_cli({.args = {"report", "-o", "report.html"},
                                   .env = {{"CORV_CACHE_DIR", cache.path().string()}, {"CORV_OPEN_BROWSER", "0"}},
                                   .cwd = repo.path().string()});
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    // The name must no longer be a link once the report is written; the content of its old target
    // is checked further down.
    EXPECT_FALSE(fs::is_symlink(repo.path() / "corvane-dagre.min.js"));

    cdp::Browser browser(*chromium, profile.path() / "profile", seconds(30));
    open_report(browser, repo.path() / "report.html");
    // The first two values show that the planted script did not run. The third shows that the
    // program's own library was loaded under the name the planted file had, so the page did not
    // simply go without it.
    EXPECT_EQ(browser.evaluate("[document.title, typeof window.__planted, typeof window.cytoscape]"),
              json::array({"Corvane Report", "undefined", "function"}));
    std::ifstream kept(target);
    // Writing through the link would have replaced this text with the program's script.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), planted);
    browser.evaluate("new Promise(r => setTimeout(r, 300))");
    EXPECT_EQ(page_errors(browser.events), std::vector<std::string>{});
}

TEST(ReportBrowser, AGraphOfManyFilesOpensFittedToItsView) {
    const std::optional<std::string> chromium = cdp::find_chromium();
    if (!chromium) GTEST_SKIP() << "chromium is not installed (scripts/bootstrap installs it)";

    std::vector<FixtureFile> files;
    constexpr int kFiles = 300;
    // File i imports file i + 1 and file 7i + 3, both modulo 300, so m299 imports m0 and m296. The
    // first import makes one ring through all the files, which keeps the graph in one piece; the
    // second adds long links across it. With 300 files the two numbers never meet each other or i,
    // so no file imports itself or the same file twice.
    for (int i = 0; i < kFiles; ++i) {
        const std::string next = std::to_string((i + 1) % kFiles);
        const std::string far = std::to_string((i * 7 + 3) % kFiles);
        files.push_back({"src/m" + std::to_string(i) + ".ts", "import { f" + next + " } from './m" + next +
                                                               "';\nimport { f" + far + " } from './m" + far +
                                                               "';\nexport function f" + std::to_string(i) + "() {}\n"});
    }
    OpenedReport opened(files, *chromium);
    ASSERT_FALSE(opened.report.empty());
    cdp::Browser& browser = opened.browser;

    // The tab is left alone until the graph has nodes and at least 3 seconds have passed, so that
    // the layout happens while it is hidden. Only then is the tab opened, and 1.5 seconds later
    // the nodes in view are counted. Clicking earlier would test the ordinary visible case
    // instead. After 20 seconds without a graph the answer is an empty list.
    const json seen = browser.evaluate(
        "new Promise((resolve) => { const g = document.querySelector('.section-view.active .graph');"
        " const t0 = Date.now(); (function wait() {"
        "   const cy = g._cyreg && g._cyreg.cy;"
        "   if (cy && cy.nodes().length > 0 && Date.now() - t0 > 3000) {"
        "     document.querySelector('.nav-item[data-tab=\"graph\"]').click();"
        "     return setTimeout(() => { const r = g.getBoundingClientRect();"
        "       const inside = cy.nodes().filter((n) => { const p = n.renderedPosition();"
        "         return p.x >= 0 && p.y >= 0 && p.x <= r.width && p.y <= r.height; }).length;"
        "       resolve([cy.nodes().length, inside]); }, 1500); }"
        "   if (Date.now() - t0 > 20000) return resolve([]); setTimeout(wait, 100); })(); })",
        seconds(30));
    // An empty list means that the wait ran out.
    ASSERT_EQ(seen.size(), 2U);
    // One node for each file; a graph that dropped some could otherwise look fitted.
    EXPECT_EQ(seen[0], kFiles);
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_EQ(page_errors(browser.events), std::vector<std::string>{});
}

// A graph of 1,000 files opens on the force layout, zoomed so that its
// smallest node is drawn at least 4 px wide.
TEST(ReportBrowser, ALargeGraphOpensReadable) {
    const std::optional<std::string> chromium = cdp::find_chromium();
    if (!chromium) GTEST_SKIP() << "chromium is not installed (scripts/bootstrap installs it)";

    std::vector<FixtureFile> files;
    constexpr int kFiles = 1000;
    // The files form a tree in which file i imports file i / 4, rounded down: m5, m6 and m7 import
    // m1, and m1 to m3 import m0. File 0 would import itself by this rule, so it gets no import.
    for (int i = 0; i < kFiles; ++i) {
        const std::string parent = std::to_string(i / 4);
        files.push_back({"src/m" + std::to_string(i) + ".ts",
                         (i == 0 ? std::string() : "import { f" + parent + " } from './m" + parent + "';\n") +
                             "export function f" + std::to_string(i) + "() {}\n"});
    }
    OpenedReport opened(files, *chromium);
    ASSERT_FALSE(opened.report.empty());
    cdp::Browser& browser = opened.browser;

    // look() gives the chosen layout, the number of nodes, the smallest drawn width and whether a
    // node is in view. The loop waits for a width of 4, then looks again 1.5 seconds later, so a
    // zoom that shrinks once more is caught. After 40 seconds it returns what it sees, which puts
    // the real numbers in the failure message; an empty list means no graph was built.
    const json seen = browser.evaluate(
        "new Promise((resolve) => { document.querySelector('.nav-item[data-tab=\"graph\"]').click();"
        " const g = document.querySelector('.section-view.active .graph'); const t0 = Date.now();"
        " const look = () => { const cy = g._cyreg.cy; const widths = cy.nodes().map((n) => n.renderedWidth());"
        "   const r = g.getBoundingClientRect(); const p = cy.nodes()[0].renderedPosition();"
        "   return [document.querySelector('.section-view.active [data-role=\"layout-select\"]').value,"
        "     cy.nodes().length, Math.min(...widths), cy.nodes().some((n) => { const q = n.renderedPosition();"
        "       return q.x >= 0 && q.y >= 0 && q.x <= r.width && q.y <= r.height; })]; };"
        " (function wait() { const cy = g._cyreg && g._cyreg.cy;"
        "   if (cy && cy.nodes().length > 0 && look()[2] >= 4) return setTimeout(() => resolve(look()), 1500);"
        "   if (Date.now() - t0 > 40000) return resolve(cy ? look() : []); setTimeout(wait, 200); })(); })",
        seconds(50));
    ASSERT_EQ(seen.size(), 4U) << seen.dump();
    EXPECT_EQ(seen[0], "cose");
    // All the files must be in the graph: leaving some out would be another way to make the rest
    // readable.
    EXPECT_EQ(seen[1], kFiles);
    EXPECT_GE(seen[2].get<double>(), 4.0) << seen.dump();
    // One node in view is enough, unlike the test of 300 files: at a zoom where the smallest node
    // is readable, a graph of this size may reach past the edges.
    EXPECT_EQ(seen[3], true) << "no node in view: " << seen.dump();
    EXPECT_EQ(page_errors(browser.events), std::vector<std::string>{});
}

// A dead export (one of them in a test file), a cycle, one name exported
// by two files and a dynamic import.
const std::vector<FixtureFile> kFindings = {
    {"src/a.ts", "import { b } from './b';\nexport function a() { return b(); }\nexport function unusedThing() {}\n"},
    {"src/b.ts", "import { a } from './a';\nexport function b() { return a(); }\nexport function computeTotals() {}\n"},
    {"src/c.ts", "export function computeTotals() {}\nexport async function load() { return import('./lazy'); }\n"},
    {"src/lazy.ts", "export const lazy = 1;\n"},
    {"src/main.ts", "import { computeTotals } from './b';\nimport { computeTotals as t2, load } from './c';\n"
                    "computeTotals(); t2(); load();\n"},
    {"src/d.test.ts", "export function helperNobodyUses() {}\n"},
};

// The fixture gives each tab something known to show. The text checks come first, as the later
// steps add rows, boxes and marks of their own to the page.
TEST(ReportBrowser, FindingTabsWorkInChromium) {
    const std::optional<std::string> chromium = cdp::find_chromium();
    if (!chromium) GTEST_SKIP() << "chromium is not installed (scripts/bootstrap installs it)";

    OpenedReport opened(kFindings, *chromium);
    ASSERT_FALSE(opened.report.empty());
    cdp::Browser& browser = opened.browser;

    // The tabs show the fixture's findings.
    const json texts = browser.evaluate(
        "['dead', 'twins', 'audit', 'dups', 'dynamic'].map((t) =>"
        " document.querySelector('.tab-panel[data-tab-name=\"' + t + '\"]').textContent)");
    // The texts are in the order of the tab names in the script: dead, twins, audit, dups,
    // dynamic. They are read with textContent, which also works for panels that are hidden, so no
    // tab has to be opened.
    EXPECT_NE(texts[0].get<std::string>().find("unusedThing"), std::string::npos);
    EXPECT_NE(texts[1].get<std::string>().find("computeTotals"), std::string::npos);
    // The cycle is looked for as a path that starts at a.ts; a report that begins the same cycle
    // at b.ts would need another text here.
    EXPECT_NE(texts[2].get<std::string>().find("src/a.ts -> src/b.ts"), std::string::npos) << texts[2];
    EXPECT_NE(texts[3].get<std::string>().find("computeTotals"), std::string::npos);
    EXPECT_NE(texts[4].get<std::string>().find("./lazy"), std::string::npos);

    // Colour blends of the graph scripts.
    EXPECT_EQ(browser.evaluate("[buildTwinsGraph.colors.node(1, 8), buildTwinsGraph.colors.node(8, 8),"
                               " buildTwinsGraph.colors.node(0, 8)]"),
              json::array({"#86bc33", "#dc2626", "#22c55e"}));

    // Calls the colour function directly, so no graph has to be drawn. The answers are exact
    // strings and follow the order of the calls: 10, 4, 7.
    EXPECT_EQ(browser.evaluate("[buildCrowdsGraph.colors.severity(10), buildCrowdsGraph.colors.severity(4),"
                               " buildCrowdsGraph.colors.severity(7)]"),
              json::array({"#8b0000", "#e67e22", "#c0392b"}));

    // The crowds graph on hand-made data with a hostile name: the severity
    // filter hides low crowds with their edges, Reset restores them, a
    // rebuild leaves one toolbar, and the name runs nothing.
    const json crowds = browser.evaluate(
        "new Promise((resolve) => { const box = document.createElement('div');"
        " box.id = 'crowds-probe'; box.style.cssText = 'width: 600px; height: 400px;';"
        " document.body.appendChild(box);"
        " const hostile = '</script><img src=x onerror=alert(1)>';"
        " const member = (file, other) => ({ file: file, match_reason: { type: 'name_match', matched: hostile },"
        "   importer_count: 1, similarity_scores: [[other, 0.5]], is_test: false });"
        " const data = [{ pattern: hostile, score: 8, issues: [], members: [member('a/x.ts', 'a/y.ts'), member('a/y.ts', 'a/x.ts')] },"
        "   { pattern: 'low', score: 2, issues: [], members: [member('b/x.ts', 'b/y.ts'), member('b/y.ts', 'b/x.ts')] }];"
        " buildCrowdsGraph(data, 'crowds-probe'); const cy = buildCrowdsGraph(data, 'crowds-probe');"
        " const select = box.querySelector('.crowds-graph-toolbar select');"
        " select.value = '7'; select.dispatchEvent(new Event('change'));"
        " const visible = () => [cy.nodes(':visible').length, cy.edges(':visible').length];"
        " const high = visible();"
        " Array.from(box.querySelectorAll('.crowds-graph-toolbar button')).find((b) => b.textContent === 'Reset').click();"
        " setTimeout(() => resolve([box.querySelectorAll('.crowds-graph-toolbar').length,"
        "   document.querySelectorAll('.crowds-graph-tooltip').length, high, visible(), select.value,"
        "   document.querySelectorAll('img[src=\"x\"]').length]), 300); })",
        seconds(10));
    // The graph is built twice into one box, and the first two numbers show that one toolbar and
    // one tooltip remain. The crowds score 8 and 2, so a filter of 7 keeps only the first, with 3
    // nodes and 3 edges. Reset brings back both, 6 and 6, and sets the filter to "0". The last 0
    // says that no img element came from the pattern or the matched text.
    EXPECT_EQ(crowds, json::array({1, 1, json::array({3, 3}), json::array({6, 6}), "0", 0}));

    // Exact Twins opens and draws; opening it again leaves one toolbar and one tooltip.
    const json twins = browser.evaluate(
        "new Promise((resolve) => { document.querySelector('.nav-item[data-tab=\"twins\"]').click();"
        " const header = document.querySelector('[data-toggle=\"twins-exact-content\"]');"
        " header.click(); header.click(); header.click();"
        " setTimeout(() => { const c = document.getElementById('twins-graph-container');"
        " resolve([c.querySelectorAll('.twins-graph-toolbar').length,"
        " document.querySelectorAll('.twins-graph-tooltip').length, c.querySelectorAll('canvas').length > 0]); }, 1500); })",
        seconds(10));
    // The three clicks on the header open, close and reopen the section, so it ends open with a
    // second build behind it. The last value asks for a canvas, since a toolbar alone would not
    // show that anything was drawn.
    EXPECT_EQ(twins, json::array({1, 1, true}));

    // Dead Code: the box leaves only very-high rows, and never shows a row Hide Tests hid.
    const json dead = browser.evaluate(
        "(() => { document.querySelector('.nav-item[data-tab=\"dead\"]').click();"
        " const rows = Array.from(document.querySelectorAll('.section-view.active .dead-exports-table tbody tr'));"
        " const medium = rows[0].cloneNode(true); medium.className = 'confidence-medium';"
        " rows[0].parentNode.appendChild(medium);"
        " const shown = () => Array.from(rows[0].parentNode.children)"
        "   .filter((r) => getComputedStyle(r).display !== 'none').map((r) => r.className);"
        " const box = document.querySelector('input[data-role=\"dead-very-high-only\"]');"
        " box.click(); const narrowed = shown();"
        " rows[0].dataset.isTest = 'true'; document.getElementById('toggle-tests-btn').click();"
        " box.click(); box.click(); box.click();"
        " const stillHidden = getComputedStyle(rows[0]).display === 'none';"
        " document.getElementById('toggle-tests-btn').click();"
        " return [narrowed, stillHidden, shown().length]; })()");
    // The script copies the first row as a medium one, so there are two. The first click on the
    // box leaves only the very-high row. That row is then marked as a test and hidden with Hide
    // Tests, and three more clicks turn the box off, on and off: it must stay hidden even when the
    // box no longer narrows anything. Switching Hide Tests back shows both rows, hence the 2.
    EXPECT_EQ(dead, json::array({json::array({"confidence-very-high"}), true, 2}));

    browser.evaluate("new Promise(r => setTimeout(r, 300))");
    EXPECT_EQ(page_errors(browser.events), std::vector<std::string>{});
}

// Three files that make one crowd ("widget").
const std::vector<FixtureFile> kCrowd = {
    {"src/widget-a.ts", "export const a = 1;\n"},
    {"src/widget-b.ts", "export const b = 1;\n"},
    {"src/widget-c.ts", "export const c = 1;\n"},
};

// A crowds graph too large to draw at once: opening Graph View answers at
// once with a notice; "Draw anyway" draws it; reopening asks again; the
// crowd's member list still shows.
TEST(ReportBrowser, ALargeGraphWaitsForTheReader) {
    const std::optional<std::string> chromium = cdp::find_chromium();
    if (!chromium) GTEST_SKIP() << "chromium is not installed (scripts/bootstrap installs it)";

    // The three real files are there so that the report has a crowd with a member list; the large
    // graph uses data made in the page.
    OpenedReport opened(kCrowd, *chromium);
    ASSERT_FALSE(opened.report.empty());
    cdp::Browser& browser = opened.browser;

    // The data is replaced before the section is first opened, because the graph is built from it
    // on that click. The two nested animation frames let the page get past a repaint, so the time
    // measured covers the work the click set off. Less than 2 seconds counts as an answer.
    const json large = browser.evaluate(
        "new Promise((resolve) => { document.querySelector('.nav-item[data-tab=\"crowds\"]').click();"
        " const members = []; for (let i = 0; i < 6000; i++) members.push({ file: 'big/f' + i + '.ts',"
        "   match_reason: { type: 'name_match', matched: 'f' }, importer_count: 0, similarity_scores: [], is_test: false });"
        " window.__CROWDS_DATA__ = [{ pattern: 'f', score: 5, issues: [], members: members }];"
        " const header = document.querySelector('[data-toggle=\"crowds-graph-content\"]');"
        " const box = document.getElementById('crowds-graph-container');"
        " const t0 = performance.now(); header.click();"
        " requestAnimationFrame(() => requestAnimationFrame(() => {"
        "   const answered = performance.now() - t0 < 2000;"
        "   const notice = box.querySelector('.graph-too-large');"
        "   const text = notice ? notice.textContent : null;"
        "   notice.querySelector('button').click();"
        "   const drawn = [box.querySelectorAll('.graph-too-large').length,"
        "     box.querySelectorAll('.crowds-graph-toolbar').length, box.__graph.nodes().length];"
        "   header.click(); header.click();"
        "   const member = document.querySelector('.crowd-members tbody tr');"
        "   member.scrollIntoView();"
        "   resolve([answered, text, drawn, box.querySelectorAll('.graph-too-large').length,"
        "     box.querySelectorAll('.crowds-graph-toolbar').length, member.getBoundingClientRect().height > 0]); })); })",
        seconds(60));
    // 6000 members and the crowd itself make 6001 nodes. The text ends with the label of the
    // button inside the notice. After the button is clicked the notice is gone, there is one
    // toolbar and all nodes are in the graph; after closing and reopening, the notice is back and
    // the toolbar is gone. The final true is the member row having a height.
    EXPECT_EQ(large, json::array({true, "Graph too large to draw at once (6001 nodes). Draw anyway",
                                  json::array({0, 1, 6001}), 1, 0, true}));

    EXPECT_EQ(page_errors(browser.events), std::vector<std::string>{});
}

// A Tauri app: one command with its handler, one without.
const std::vector<FixtureFile> kTauri = {
    {"package.json", "{\"name\":\"app\",\"dependencies\":{\"@tauri-apps/api\":\"1.0.0\"}}\n"},
    {"src-tauri/Cargo.toml", "[package]\nname = \"app\"\nversion = \"0.1.0\"\n[dependencies]\ntauri = \"1\"\n"},
    {"src/main.ts", "import { invoke } from '@tauri-apps/api/tauri';\nexport async function go() {\n"
                    "  await invoke('open_file', { path: 'x' });\n  await invoke('missing_cmd');\n}\n"},
    {"src-tauri/src/main.rs", "#[tauri::command]\nfn open_file(path: String) -> String { path }\n\nfn main() {\n"
                              "    tauri::Builder::default()\n"
                              "        .invoke_handler(tauri::generate_handler![open_file])\n"
                              "        .run(tauri::generate_context!())\n        .expect(\"error\");\n}\n"},
};

// The page calls open_file and missing_cmd, but the Rust side handles only open_file. The counts
// below rest on this: one pipeline that is ok and one that is missing.
TEST(ReportBrowser, PipelinesWorkInChromium) {
    const std::optional<std::string> chromium = cdp::find_chromium();
    if (!chromium) GTEST_SKIP() << "chromium is not installed (scripts/bootstrap installs it)";

    OpenedReport opened(kTauri, *chromium);
    ASSERT_FALSE(opened.report.empty());
    cdp::Browser& browser = opened.browser;

    // Both Tauri tabs appear; the coverage tab names the missing command.
    EXPECT_EQ(browser.evaluate("['commands', 'pipelines'].map((t) => !!document.querySelector('.nav-item[data-tab=\"' + t + '\"]'))"),
              json::array({true, true}));
    // The name occurs in the front end only, so the tab can know it just from the call in main.ts.
    EXPECT_EQ(browser.evaluate("document.querySelector('.tab-panel[data-tab-name=\"commands\"]').textContent"
                               ".includes('missing_cmd')"),
              true);

    // Filter, search, and the split view's lines.
    const json pipelines = browser.evaluate(
        "new Promise((resolve) => { document.querySelector('.nav-item[data-tab=\"pipelines\"]').click();"
        " const shown = () => Array.from(document.querySelectorAll('.pipeline-card'))"
        "   .filter((c) => c.style.display !== 'none').map((c) => c.dataset.pipelineStatus);"
        " document.querySelector('[data-pipeline-filter=\"ok\"]').click(); const ok = shown();"
        " document.querySelector('[data-pipeline-filter=\"all\"]').click();"
        " const search = document.querySelector('[data-pipeline-search]');"
        " search.value = 'FILE'; search.dispatchEvent(new Event('input'));"
        " const found = Array.from(document.querySelectorAll('.pipeline-card'))"
        "   .filter((c) => c.style.display !== 'none').map((c) => c.dataset.pipelineName);"
        " document.querySelector('[data-pipeline-view=\"split\"]').click();"
        " setTimeout(() => resolve([ok, found,"
        "   document.querySelectorAll('path.connection-line:not(.missing)').length,"
        "   document.querySelectorAll('path.connection-line.missing').length]), 400); })",
        seconds(10));
    // The "ok" filter leaves one card, and "all" is chosen again before the search so that the two
    // do not add up. Searching for FILE finds open_file, so case must not matter. The search text
    // is still set when the split view opens, yet a line for both commands is expected: one plain
    // and one missing. The 400 ms are there for the lines to be drawn.
    EXPECT_EQ(pipelines, json::array({json::array({"ok"}), json::array({"open_file"}), 1, 1}));

    // The cards and controls carry the page's styles, not the browser's.
    const json styled = browser.evaluate(
        "(() => { document.querySelector('[data-pipeline-view=\"grid\"]').click();"
        " const card = document.querySelector('.pipeline-card.status-missing');"
        " const view = getComputedStyle(document.querySelector('.view-btn'));"
        " const fe = getComputedStyle(card.querySelector('.chain-node.fe .node-icon')).backgroundColor;"
        " document.querySelector('.nav-item[data-tab=\"twins\"]').click();"
        " const header = document.querySelector('.twins-section-header');"
        " const h = getComputedStyle(header);"
        " return [getComputedStyle(card).borderLeftWidth, getComputedStyle(card).borderLeftColor, view.borderRadius,"
        "   fe, h.borderTopStyle, h.cursor, header.getBoundingClientRect().width >="
        "   header.parentNode.getBoundingClientRect().width - 2]; })()");
    // Computed styles come back in a fixed form, colours as rgb() and lengths in px, so they can
    // be compared as strings however the style sheet writes them. A card whose class lost its rule
    // would report a left border of 0px. The width check allows 2 pixels between the header and
    // its parent.
    EXPECT_EQ(styled, json::array({"4px", "rgb(231, 76, 60)", "6px", "rgb(52, 152, 219)", "none", "pointer", true}));

    // Coverage: a severity button takes "active" and hides the other severities; All shows them again.
    const json coverage = browser.evaluate(
        "(() => { document.querySelector('.nav-item[data-tab=\"coverage\"]').click();"
        " const body = document.querySelector('.coverage-table tbody');"
        " const low = body.rows[0].cloneNode(true); low.className = 'severity-low'; body.appendChild(low);"
        " const shown = () => Array.from(body.rows).filter((r) => getComputedStyle(r).display !== 'none')"
        "   .map((r) => r.className);"
        " const active = () => document.querySelector('.coverage-summary .filter-btn.active').textContent;"
        " document.querySelector('.coverage-summary .filter-btn.severity-critical').click();"
        " const critical = [active(), shown()];"
        " document.querySelector('.coverage-summary .filter-btn:not([class*=\"severity-\"])').click();"
        " return [critical, [active(), shown()]]; })()");
    // The fixture gives one critical row, and the script adds a copy marked low, so that the
    // filter has something to hide. The labels were written before the copy was added, which is
    // why "All (1)" stands beside two visible rows.
    EXPECT_EQ(coverage, json::array({json::array({"Critical (1)", json::array({"severity-critical"})}),
                                     json::array({"All (1)", json::array({"severity-critical", "severity-low"})})}));

    browser.evaluate("new Promise(r => setTimeout(r, 300))");
    EXPECT_EQ(page_errors(browser.events), std::vector<std::string>{});
}

}  // namespace
}  // namespace corv::testing
