// What a detected stack lets the scan see: component files whatever the
// stack, the plain modules of a component-only project, and one warning for
// each language the stack leaves out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

// Runs corv on small fixture repositories and compares its output with what the detected stack
// should let in. Most checks are rows of a table handed to CORV_CLI_CASES, each with its own
// files, arguments and expected text. The last test is written out because it needs two runs that
// share one cache: a scan, then a query on what was recorded. This first fixture names Svelte in
// neither package.json nor a config file, so only the .svelte page itself hints at it.
const std::vector<FixtureFile> kSvelteWithoutConfig = {
    {"package.json", "{\"name\": \"web\", \"private\": true}\n"},
    {"src/lib/util.js", "export function util() { return 1; }\n"},
    {"src/routes/Page.svelte", "<script>\n  import { util } from '../lib/util.js';\n</script>\n<p>{util()}</p>\n"},
};

// The first row copies kSvelteWithoutConfig while this vector is being initialized, so that
// fixture must stay defined above it in the same file.
const std::vector<CliCase> kCases = {
    {.name = "svelte_without_config_is_scanned",
     .args = {"impact", "src/lib/util.js"},
     .expect_stdout = Exactly("Impact analysis for: src/lib/util.js\n\nDirect consumers (1 files):\n"
                              "  src/routes/Page.svelte (import)\n\n"
                              "[!] Removing this file would affect 1 files (max depth: 1)\n"),
     .files = kSvelteWithoutConfig},
    {.name = "svelte_config_alone_keeps_the_modules",
     .args = {"[.files[].path]", "-c"},
     .expect_stdout = Exactly("[\"src/App.svelte\",\"src/main.ts\",\"svelte.config.js\"]\n"),
     .files = {{"svelte.config.js", "export default {};\n"},
               {"src/main.ts", "import App from './App.svelte';\n"},
               {"src/App.svelte", "<h1>hi</h1>\n"}}},
    {.name = "vue_below_src_components",
     .args = {"[.edges[] | [.from, .to]]", "-c"},
     .expect_stdout = Exactly("[[\"src/main.ts\",\"src/components/Card.vue\"]]\n"),
     .files = {{"package.json", "{}\n"},
               {"src/main.ts", "import Card from './components/Card.vue';\n"},
               {"src/components/Card.vue", "<template><div/></template>\n"}}},
    {.name = "left_out_language_is_named",
     .args = {"scan"},
     .expect_stderr = Contains("[corvane][warn] 2 py files left out by the detected stack (JavaScript); "
                               "`corv scan --scan-all` includes them\n"),
     .files = {{"package.json", "{}\n"},
               {"index.js", "export const x = 1;\n"},
               {"tools/a.py", "import os\n"},
               {"tools/b.py", "import sys\n"},
               {"Rakefile.rb", "task :x\n"}}},
};

CORV_CLI_CASES(StackCoverage, kCases);

TEST(StackCoverage, ScanAllRecordsTheLeftOutFiles) {
    FixtureRepo repo({{"package.json", "{}\n"}, {"index.js", "export const x = 1;\n"}, {"tools/a.py", "import os\n"}});
    TempDir cache;
    // Both runs get the same cache directory, so that the query can find what the scan stored, and
    // a fresh one keeps results of other runs out.
    const std::vector<std::pair<std::string, std::string>> env = {{"CORV_CACHE_DIR", cache.path().string()}};
    const CliOutput scanned = run_cli({.args = {"scan", "--scan-all"}, .env = env, .cwd = repo.path().string()});
    ASSERT_EQ(scanned.status, 0) << scanned.stderr_text;
    // npos means that the text was not found: with --scan-all no file is left out, so there is
    // nothing to warn about.
    EXPECT_EQ(scanned.stderr_text.find("left out"), std::string::npos) << scanned.stderr_text;
    // The query does not pass --scan-all itself, so tools/a.py in its list shows that the effect
    // of the flag outlasts the scan.
    EXPECT_EQ(run_cli({.args = {"[.files[].path]", "-c"}, .env = env, .cwd = repo.path().string()}).stdout_text,
              "[\"index.js\",\"package.json\",\"tools/a.py\"]\n");
}

}  // namespace
}  // namespace corv::testing
