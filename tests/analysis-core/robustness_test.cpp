// Strange repositories and caches: FIFOs where configuration, ignore files
// or snapshots are expected, a directory tree thousands of levels deep, and
// jq filters that reach for input the query does not have. The program must
// answer (or fail with a message) rather than hang or crash.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "snapshot/cache_layout.h"
#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A hang shows as a time-out long before the runner's own limit.
constexpr std::chrono::milliseconds kPatience = 60s;

void make_fifo(const fs::path& path) {
    fs::create_directories(path.parent_path());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

CliOutput corv_in(const fs::path& dir, const fs::path& cache, std::vector<std::string> args) {
    return run_cli({.args = std::move(args),
                    .env = {{"CORV_CACHE_DIR", cache.string()}},
                    .cwd = dir.string(),
                    .timeout = kPatience});
}

const std::vector<FixtureFile> kOneModule = {{"src/a.ts", "export const a = 1;\n"}};

// Opening a FIFO for reading waits for a writer that never comes: every
// file read by name during a scan must refuse it instead.
TEST(Robustness, ScanSkipsFifosNamedLikeConfiguration) {
    FixtureRepo repo(kOneModule, FixtureRepo::Git::Commit);
    for (const char* name : {"tsconfig.json", "package.json", "pyproject.toml", "Cargo.toml", ".corvignore",
                             ".gitignore", "src/.gitignore", "src/fifo.ts"}) {
        make_fifo(repo.path() / name);
    }
    TempDir cache;
    const CliOutput out = corv_in(repo.path(), cache.path(), {"scan"});
    ASSERT_FALSE(out.timed_out);
    EXPECT_EQ(out.status, 0) << out.stderr_text;
    EXPECT_NE(out.stderr_text.find("Scanned 1 file"), std::string::npos) << out.stderr_text;
}

// The walk keeps its own stack: depth is bounded by the path length, not
// by the thread's stack.
TEST(Robustness, ScanWalksATreeThousandsOfLevelsDeep) {
    constexpr int kDepth = 2000;  // "d/" per level stays below PATH_MAX
    TempDir root;
    root.write("top.ts", "export const top = 1;\n");
    int dir_fd = ::open(root.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir_fd, 0);
    for (int level = 0; level < kDepth; ++level) {
        ASSERT_EQ(::mkdirat(dir_fd, "d", 0700), 0) << level;
        const int child = ::openat(dir_fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(dir_fd);
        ASSERT_GE(child, 0) << level;
        dir_fd = child;
    }
    ::close(dir_fd);
    std::string deepest = root.path().string();
    for (int level = 0; level < kDepth; ++level) deepest += "/d";
    root.write(deepest.substr(root.path().string().size() + 1) + "/x.ts", "export const x = 1;\n");

    TempDir cache;
    const CliOutput scan = corv_in(root.path(), cache.path(), {"scan"});
    ASSERT_FALSE(scan.timed_out);
    EXPECT_EQ(scan.status, 0) << scan.stderr_text.substr(0, 2000);
    const CliOutput files = corv_in(root.path(), cache.path(), {".files | length"});
    EXPECT_EQ(files.stdout_text, "2\n") << files.stderr_text.substr(0, 2000);

    // Removed bottom-up here: a recursive removal would hold one descriptor per level.
    fs::remove(deepest + "/x.ts");
    for (int level = 0; level < kDepth; ++level) {
        fs::remove(deepest);
        deepest.resize(deepest.size() - 2);
    }
}

// A cached or legacy snapshot that is a FIFO is refused unread: without a
// rescan allowed, the cached one is an error naming it, and the legacy one
// is left in place as no snapshot.
TEST(Robustness, SnapshotThatIsAFifoIsRefused) {
    for (const bool legacy : {false, true}) {
        TempDir project;
        project.write("a.ts", "export const a = 1;\n");
        TempDir cache;
        const fs::path root = fs::canonical(project.path());
        const fs::path fifo = legacy ? root / ".corvane/snapshot.json"
                                     : cache.path() / "projects" / snapshot::project_key(root) / "snapshot.json";
        make_fifo(fifo);
        const CliOutput out = corv_in(root, cache.path(), {"dead", "--no-scan"});
        ASSERT_FALSE(out.timed_out) << legacy;
        EXPECT_EQ(out.status, 1) << legacy;
        const std::string expected =
            legacy ? "[corvane][warn] Legacy snapshot left in place and not used: " + fifo.string() + " is not trusted"
                   : "Failed to load snapshot: cached snapshot " + fifo.string() + " is not a regular file";
        EXPECT_NE(out.stderr_text.find(expected), std::string::npos) << out.stderr_text;
    }
}

// The snapshot is a query's only input; `input` finds none, as in jq.
const std::vector<CliCase> kJqInputCases = {
    {.name = "inputs_are_empty",
     .args = {". | [inputs] | length"},
     .expect_stdout = Exactly("0\n"),
     .files = kOneModule},
    {.name = "input_fails_cleanly",
     .args = {". | input"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Contains("[corv][error] Filter execution failed: Filter execution error: break\n"),
     .expect_status = 1,
     .files = kOneModule},
};

CORV_CLI_CASES(JqWithoutInput, kJqInputCases);

}  // namespace
}  // namespace corv::testing
