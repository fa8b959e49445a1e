// A finished corv leaves no process behind: nothing it started outlives it,
// not even as an exit status nobody collects.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

TEST(NoProcessLeft, AfterAScanNoChildRemains) {
    // Orphans of the run become this process's children, so any survivor,
    // running or ended, can be seen here.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // Enough files for a snapshot over 1 MiB, whose replacement by the second
    // scan once handed the old file to a child that outlived the run.
    std::vector<FixtureFile> files;
    for (int i = 0; i < 1500; ++i) {
        files.push_back({"src/m" + std::to_string(i) + ".ts",
                         "import { v" + std::to_string((i + 1) % 1500) + " } from './m" + std::to_string((i + 1) % 200) +
                             "';\nexport const v" + std::to_string(i) + " = 1;\n"});
    }
    const FixtureRepo repo(files, FixtureRepo::Git::Commit);
    const TempDir cache;
    // A scan, a scan that replaces its snapshot, a query, and a jq filter
    // (which runs in a child of its own).
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"scan", repo.path().string()}, {"scan", "--fresh", repo.path().string()}, {"dead"},
             {".metadata.file_count"}}) {
        const CliOutput out =
            run_cli({.args = args, .env = {{"CORV_CACHE_DIR", cache.path().string()}}, .cwd = repo.path().string()});
        ASSERT_EQ(out.status, 0) << out.stderr_text;
        int status = 0;
        errno = 0;
        const pid_t left = waitpid(-1, &status, WNOHANG);
        EXPECT_EQ(left, -1) << args[0] << ": a process outlived corv (pid " << left << ")";
        EXPECT_EQ(errno, ECHILD);
        if (left > 0) waitpid(left, &status, 0);
    }
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 0), 0);
    std::uintmax_t largest_snapshot = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(cache.path())) {
        if (entry.path().filename() == "snapshot.json") largest_snapshot = std::max(largest_snapshot, entry.file_size());
    }
    EXPECT_GT(largest_snapshot, std::uintmax_t{1} << 20);
}

}  // namespace
}  // namespace corv::testing
