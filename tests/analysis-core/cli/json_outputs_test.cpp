// Every command that takes --json answers with exactly one JSON value on
// stdout: listings, messages and progress that go with it are on stderr or
// left out, so `corv <command> --json | jq` always works.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

// Runs a table of commands with --json in one small repository and requires exit status 0 and a
// single JSON value on stdout from each. In the repository, main.ts imports a from a.ts, while the
// export "unused" has no importer. The runs share the repository and one cache directory, so an
// earlier command can leave state for a later one.
const std::vector<FixtureFile> kRepo = {
    {"package.json", "{\"name\":\"fixture\",\"main\":\"src/main.ts\"}\n"},
    {"src/a.ts", "export const a = 1;\nexport function unused() {}\n"},
    {"src/main.ts", "import { a } from './a';\nconsole.log(a);\n"},
};

TEST(JsonOutputs, EachIsOneJsonValue) {
    // The order matters for the suppress rows: a suppression is added, then removed by the same
    // kind and name, and the list is cleared last.
    const std::vector<std::vector<std::string>> commands = {
        {"dead"},           {"cycles"},        {"twins"},        {"hotspots"},       {"health"},
        {"coverage"},       {"routes"},        {"repo-view"},    {"context"},        {"context", "--full"},
        {"find", "a"},      {"tree"},          {"slice", "src/main.ts"},             {"impact", "src/a.ts"},
        {"focus", "src"},   {"zombie"},        {"sniff"},        {"crowd", "a"},     {"tagmap", "a"},
        {"events"},         {"commands"},      {"pipelines"},    {"insights"},       {"manifests"},
        {"lint"},           {"findings"},      {"findings", "--summary"},            {"doctor"},
        {"suppressions"},   {"env-truth"},     {"layoutmap"},    {"occurrences", "a"},
        {"query", "who-imports", "src/a.ts"},  {"plan"},         {"report"},         {"report", "-o", "out.html"},
        {"cache", "list"},  {"suppress", "--list"},              {"suppress", "dead_export", "unused"},
        {"suppress", "--remove", "dead_export", "unused"},       {"suppress", "--clear"},
    };
    FixtureRepo repo(kRepo);
    TempDir cache;
    // The arguments are copied, not referenced, because --json is appended to them.
    for (std::vector<std::string> args : commands) {
        args.push_back("--json");
        const CliOutput out =
            run_cli({.args = args, .env = {{"CORV_CACHE_DIR", cache.path().string()}}, .cwd = repo.path().string()});
        // The command line is put together again so that a failure says which row it came from.
        std::string shown;
        for (const std::string& word : args) shown += word + " ";
        EXPECT_EQ(out.status, 0) << shown << "\n" << out.stderr_text;
        // accept checks the text as a whole without throwing. Empty output, or a message printed
        // before or after the value, makes it false.
        EXPECT_TRUE(nlohmann::json::accept(out.stdout_text)) << shown << "\n" << out.stdout_text;
    }
}

}  // namespace
}  // namespace corv::testing
