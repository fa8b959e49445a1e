// A query's answer must not depend on which command last wrote the snapshot:
// the rescan a query triggers takes the files `corv scan` takes, with the
// same detected settings and ignore file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

// A JavaScript project (detected from package.json, which narrows the scan
// to script files) holding files of kinds that only the default set takes,
// and a .corvignore.
const std::vector<FixtureFile> kFixture = {
    {"package.json", "{\"name\": \"fx\"}\n"},
    {"src/a.ts", "export function a() { return 1; }\n"},
    {"src/Comp.vue", "<script setup lang=\"ts\">\nexport const v = 1;\n</script>\n"},
    {"scripts/run.sh", "#!/bin/sh\nhelper() { echo hi; }\n"},
    {"gen/skip.ts", "export const skipped = 1;\n"},
    {".corvignore", "gen\n"},
};

std::string answer(const FixtureRepo& repo, const TempDir& cache, const std::vector<std::string>& args) {
    const CliOutput out = run_cli({.args = args, .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                                   .cwd = repo.path().string()});
    EXPECT_EQ(out.status, 0) << out.stderr_text;
    return out.stdout_text;
}

TEST(RefreshParity, QueryRescanTakesWhatScanTakes) {
    const FixtureRepo repo(kFixture, FixtureRepo::Git::None);
    const std::string root = repo.path().string();
    // The jq shorthand takes the snapshot of the working directory.
    const std::vector<std::string> files = {"[.files[].path] | sort | join(\",\")"};

    TempDir scanned_cache;
    answer(repo, scanned_cache, {"scan", root});
    const std::string after_scan = answer(repo, scanned_cache, files);

    TempDir query_cache;  // no snapshot: the query scans
    const std::string after_query = answer(repo, query_cache, files);

    EXPECT_EQ(after_query, after_scan);
    EXPECT_EQ(after_scan.find("gen/"), std::string::npos) << after_scan;
    EXPECT_EQ(answer(repo, query_cache, {"dead", "--json"}), answer(repo, scanned_cache, {"dead", "--json"}));
}

}  // namespace
}  // namespace corv::testing
