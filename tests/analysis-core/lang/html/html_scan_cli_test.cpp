// The HTML analyser inside the scan, as users meet it: `corv '<jq>'` on a
// scanned page (the external script resolved as a side-effect import, the
// inline script's export on its page line), and a rescan in which the
// unchanged page's external script appears.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

const std::string kPage =
    "<!doctype html>\n<html>\n<script type=\"module\">\nconst READY = 'ready';\nexport function boot() {}\n"
    "</script>\n<script src=\"./app.js\"></script>\n</html>\n";

const std::string kImportsFilter =
    ".files[] | select(.path == \"index.html\") | [.language, [.imports[] | [.source, .kind, .is_bare, "
    ".resolved_path]], [.exports[] | [.name, .line]], .event_consts]";

const std::vector<CliCase> kCases = {
    {.name = "scripts_of_the_page",
     .args = {kImportsFilter, "-c"},
     .expect_stdout = Exactly(
         "[\"html\",[[\"./app.js\",\"SideEffect\",false,\"app.js\"]],[[\"boot\",5]],{\"READY\":\"ready\"}]\n"),
     .files = {{"index.html", kPage}, {"app.js", "export const x = 1;\n"}}},
};

CORV_CLI_CASES(HtmlScanJq, kCases);

// The page is reused unchanged; its external script resolves through the
// HTML row once the script exists.
TEST(HtmlRescan, ReusedPageResolvesANewScript) {
    FixtureRepo repo({{"index.html", kPage}});
    TempDir cache;
    const std::vector<std::pair<std::string, std::string>> env = {{"CORV_CACHE_DIR", cache.path().string()}};
    const std::string filter = ".files[] | select(.path == \"index.html\") | [.imports[] | .resolved_path]";
    ASSERT_EQ(run_cli({.args = {"scan", "."}, .env = env, .cwd = repo.path().string()}).status, 0);
    EXPECT_EQ(run_cli({.args = {filter, "-c"}, .env = env, .cwd = repo.path().string()}).stdout_text, "[null]\n");
    repo.write("app.js", "export const x = 1;\n");
    ASSERT_EQ(run_cli({.args = {"scan", "."}, .env = env, .cwd = repo.path().string()}).status, 0);
    EXPECT_EQ(run_cli({.args = {filter, "-c"}, .env = env, .cwd = repo.path().string()}).stdout_text,
              "[\"app.js\"]\n");
}

}  // namespace
}  // namespace corv::testing
