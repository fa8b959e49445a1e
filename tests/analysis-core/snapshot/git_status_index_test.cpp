// The private index copy that `git status` reads: on a tree whose index has
// stale stat data (as `cp -a` leaves it) the warm queries after the scan
// read no source file (every process of the run traced with strace), the
// user's index is never written, a staged change calls for a new copy, and
// a directory never scanned has none.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "snapshot/git_state.h"
#include "snapshot/git_status_index.h"
#include "tests/support/cli_runner.h"
#include "tests/support/scoped_env.h"

namespace corv::snapshot {
namespace {

namespace fs = std::filesystem;
using corv::testing::FixtureFile;
using corv::testing::FixtureRepo;
using corv::testing::TempDir;

const std::vector<FixtureFile> kRepo = {
    {"package.json", "{\"name\":\"fixture\",\"main\":\"src/main.ts\"}\n"},
    {"src/a.ts", "export const a = 1;\nexport function unused() {}\n"},
    {"src/b.ts", "export const b = 2;\n"},
    {"src/main.ts", "import { a } from './a';\nimport { b } from './b';\nconsole.log(a, b);\n"},
};

// What `cp -a` or a checkout by another tool leaves: the same content under
// stat data the index does not hold.
void touch_every_file(const fs::path& root) {
    const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const FixtureFile& file : kRepo) fs::last_write_time(root / file.path, earlier);
}

struct IndexState {
    ino_t inode = 0;
    std::int64_t mtime_ns = 0;
    bool operator==(const IndexState&) const = default;
};
IndexState index_state(const fs::path& root) {
    struct stat info {};
    EXPECT_EQ(::stat((root / ".git/index").c_str(), &info), 0);
    return {info.st_ino, info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec};
}

// The source files of the fixture that any process of `corv dead` opened.
std::vector<std::string> source_files_opened(const fs::path& root, const fs::path& cache) {
    TempDir logs;
    const fs::path log = logs.path() / "openat.log";
    platform::ProcessSpec spec;
    spec.argv = {"strace", "-f", "-qq", "-e", "trace=openat", "-o", log.string(), corv::testing::program_path("corv"),
                 "dead"};
    spec.cwd = root.string();
    // The leak checker of the sanitizer build refuses to run under a tracer.
    spec.env_set = {{"CORV_CACHE_DIR", cache.string()}, {"GIT_CEILING_DIRECTORIES", root.parent_path().string()},
                    {"NO_COLOR", "1"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    Result<platform::ProcessResult> run = platform::run_process(spec);
    if (!run || !run->success() || !fs::exists(log)) return {"<strace could not run>"};
    std::vector<std::string> opened;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.find(" = -1 ") != std::string::npos) continue;
        for (const FixtureFile& file : kRepo) {
            if (file.path.starts_with("src/") && line.find(file.path + "\"") != std::string::npos) {
                opened.push_back(file.path);
            }
        }
    }
    return opened;
}

bool strace_works() {
    platform::ProcessSpec spec;
    spec.argv = {"strace", "-qq", "-e", "trace=none", "true"};
    Result<platform::ProcessResult> run = platform::run_process(spec);
    return run && run->success();
}

TEST(GitStatusIndex, WarmQueriesOnAStaleIndexReadNoSourceFile) {
    if (!strace_works()) GTEST_SKIP() << "strace is not available here";
    FixtureRepo repo(kRepo, FixtureRepo::Git::Commit);
    TempDir cache;
    const corv::testing::CliRun scan{.args = {"scan"}, .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                                     .cwd = repo.path().string()};
    touch_every_file(repo.path());
    const IndexState user_index = index_state(repo.path());
    ASSERT_EQ(corv::testing::run_cli(scan).status, 0);

    EXPECT_EQ(source_files_opened(repo.path(), cache.path()), std::vector<std::string>{});
    EXPECT_EQ(source_files_opened(repo.path(), cache.path()), std::vector<std::string>{});
    EXPECT_EQ(index_state(repo.path()), user_index);
    // Git, reading the user's index, still has the stale stat data.
    corv::testing::ScopedEnv cache_env("CORV_CACHE_DIR", cache.path().string());
    EXPECT_EQ(git_worktree_dirty(repo.path()), WorktreeState::Clean);
    EXPECT_EQ(index_state(repo.path()), user_index);
}

TEST(GitStatusIndex, AStagedChangeCallsForANewCopyAndAnUnscannedDirectoryHasNone) {
    FixtureRepo repo(kRepo, FixtureRepo::Git::Commit);
    TempDir cache;
    corv::testing::ScopedEnv cache_env("CORV_CACHE_DIR", cache.path().string());
    EXPECT_EQ(status_index_copy(repo.path()), std::nullopt);
    EXPECT_FALSE(fs::exists(cache.path() / "projects"));

    refresh_status_index_copy(repo.path());
    const std::optional<fs::path> first = status_index_copy(repo.path());
    ASSERT_TRUE(first);

    repo.write("src/c.ts", "export const c = 3;\n");
    corv::testing::run_fixture_git(repo.path(), {"add", "src/c.ts"});
    EXPECT_EQ(status_index_copy(repo.path()), std::nullopt);
    // Without a copy for this state git reads the user's index.
    const auto entries = git_status_entries(repo.path());
    ASSERT_TRUE(entries);
    EXPECT_EQ(*entries, (std::vector<GitStatusEntry>{{'A', ' ', "src/c.ts", std::nullopt}}));

    refresh_status_index_copy(repo.path());
    const std::optional<fs::path> second = status_index_copy(repo.path());
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_FALSE(fs::exists(*first));
    EXPECT_EQ(git_status_entries(repo.path()), entries);
}

}  // namespace
}  // namespace corv::snapshot
