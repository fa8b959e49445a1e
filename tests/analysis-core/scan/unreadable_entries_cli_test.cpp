// One entry the scanning user cannot read does not end the scan: run as an
// unprivileged user (through setpriv) on a tree where a file and a folder
// belong to root alone. Skipped where that cannot be set up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/process.h"
#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

// Runs corv as an unprivileged user on repositories with entries that only root may read, since
// root itself would pass the permission checks. Each test first makes sure that it is root and
// that setpriv exists, then builds the tree, opens a shared directory for the cache and sets
// owners and modes. A probe with /bin/true follows, so that a machine where the switch of user
// fails skips the test instead of failing it. Only then does corv run, and its exit code and
// output are checked.
constexpr const char* kSetpriv = "/usr/bin/setpriv";

// The command line that runs `argv` as the user "nobody".
std::vector<std::string> as_nobody(std::vector<std::string> argv) {
    // Clearing the groups drops root's supplementary ones, which could still grant access. The
    // closing -- ends setpriv's own options, so that arguments such as -c reach the program being
    // run.
    std::vector<std::string> line = {kSetpriv, "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    line.insert(line.end(), argv.begin(), argv.end());
    return line;
}

// Throws only when the process cannot be started; a failing exit code is left in the result for
// the caller to judge. The cache and HOME lie under shared, which must already be open to the
// other user.
platform::ProcessResult run_as_nobody(std::vector<std::string> argv, const fs::path& cwd, const fs::path& shared) {
    platform::ProcessSpec spec;
    spec.argv = as_nobody(std::move(argv));
    spec.cwd = cwd.string();
    // The ceiling at the parent of cwd keeps git from searching further up for a repository around
    // the temporary directory.
    spec.env_set = {{"CORV_CACHE_DIR", (shared / "cache").string()},
                    {"HOME", shared.string()},
                    {"XDG_CACHE_HOME", (shared / "cache").string()},
                    {"NO_COLOR", "1"},
                    {"GIT_CEILING_DIRECTORIES", cwd.parent_path().string()}};
    spec.timeout = std::chrono::seconds(120);
    auto result = platform::run_process(spec);
    if (!result) throw std::runtime_error("cannot start setpriv");
    return std::move(*result);
}

// Replaces the mode outright, so the umask that applied when the directory was created has no
// effect.
void open_to_everyone(const fs::path& dir) {
    fs::permissions(dir, fs::perms::all, fs::perm_options::replace);
}

TEST(UnreadableEntries, AreSkippedWithOneWarningEach) {
    if (::geteuid() != 0 || !fs::exists(kSetpriv)) GTEST_SKIP() << "needs root and setpriv to run as another user";
    FixtureRepo repo({{"a.ts", "import { b } from './b';\nexport const a = b;\n"},
                      {"b.ts", "export const b = 1;\n"},
                      {"secret.ts", "export const s = 1;\n"},
                      {"locked/c.ts", "export const c = 1;\n"}});
    TempDir shared;
    open_to_everyone(shared.path());
    fs::create_directories(shared.path() / "cache");
    open_to_everyone(shared.path() / "cache");
    // Mode 0755 lets the other user list and enter the repository, so that only the two entries
    // locked below are out of reach.
    fs::permissions(repo.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    fs::permissions(repo.path() / "secret.ts", fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    // With mode 0700 the folder cannot be listed, so locked/c.ts is never seen and the expected
    // warning names the folder, not the file.
    fs::permissions(repo.path() / "locked", fs::perms::owner_all, fs::perm_options::replace);
    const platform::ProcessResult probe = run_as_nobody({"/bin/true"}, repo.path(), shared.path());
    if (probe.exit_code != 0) GTEST_SKIP() << "setpriv cannot switch users here: " << probe.stderr_text;

    const platform::ProcessResult scanned = run_as_nobody({program_path("corv"), "scan"}, repo.path(), shared.path());
    EXPECT_EQ(scanned.exit_code, 0) << scanned.stderr_text;
    // The warnings are expected with the resolved path, which differs from repo.path() if the
    // temporary directory is reached through a symbolic link.
    const std::string root = fs::canonical(repo.path()).string();
    const std::string file_warning = "[corvane][warn] skipped unreadable " + root + "/secret.ts: Permission denied\n";
    const std::string dir_warning = "[corvane][warn] skipped unreadable " + root + "/locked: Permission denied\n";
    const std::string& err = scanned.stderr_text;
    EXPECT_NE(err.find(file_warning), std::string::npos) << err;
    // The first and the last match are at the same place, so the warning occurs exactly once.
    EXPECT_EQ(err.find(file_warning), err.rfind(file_warning)) << err;
    EXPECT_NE(err.find(dir_warning), std::string::npos) << err;

    const platform::ProcessResult listed =
        run_as_nobody({program_path("corv"), "[.files[].path]", "-c"}, repo.path(), shared.path());
    EXPECT_EQ(listed.stdout_text, "[\"a.ts\",\"b.ts\"]\n") << listed.stderr_text;
}

TEST(UnreadableEntries, AnUnreadableRootIsAnErrorNamingIt) {
    if (::geteuid() != 0 || !fs::exists(kSetpriv)) GTEST_SKIP() << "needs root and setpriv to run as another user";
    FixtureRepo repo(std::vector<FixtureFile>{{"a.ts", "export const a = 1;\n"}});
    TempDir shared;
    open_to_everyone(shared.path());
    fs::create_directories(shared.path() / "cache");
    open_to_everyone(shared.path() / "cache");
    // The repository itself is closed here, so the other user could not start in it. The probe and
    // the scan run from shared, and the root is passed as an argument.
    fs::permissions(repo.path(), fs::perms::owner_all, fs::perm_options::replace);
    const platform::ProcessResult probe = run_as_nobody({"/bin/true"}, shared.path(), shared.path());
    if (probe.exit_code != 0) GTEST_SKIP() << "setpriv cannot switch users here: " << probe.stderr_text;

    const std::string root = fs::canonical(repo.path()).string();
    const platform::ProcessResult scanned =
        run_as_nobody({program_path("corv"), "scan", root}, shared.path(), shared.path());
    EXPECT_NE(scanned.exit_code, 0);
    EXPECT_NE(scanned.stderr_text.find(root), std::string::npos) << scanned.stderr_text;
}

// Git reports a file it cannot read as changed; while that file stays as it
// was at the scan, the queries reuse the snapshot instead of rescanning.
TEST(UnreadableEntries, AnUnchangedUnreadableFileCausesNoRescan) {
    if (::geteuid() != 0 || !fs::exists(kSetpriv)) GTEST_SKIP() << "needs root and setpriv to run as another user";
    FixtureRepo repo({{"a.ts", "export const used = 1;\nexport const unused = 2;\n"},
                      {"b.ts", "import { used } from './a';\nconsole.log(used);\n"},
                      {"secret.ts", "export const s = 1;\n"},
                      {"tsconfig.json", "{\"compilerOptions\": {}}\n"}},
                     FixtureRepo::Git::Commit);
    TempDir shared;
    open_to_everyone(shared.path());
    fs::create_directories(shared.path() / "cache");
    open_to_everyone(shared.path() / "cache");
    // The repository belongs to the scanning user (git refuses another's),
    // two of its files to root alone.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(repo.path())) {
        ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
    }
    // The recursive iterator does not yield the directory it starts from, so the repository root
    // needs its own call.
    ASSERT_EQ(::lchown(repo.path().c_str(), 65534, 65534), 0);
    for (const char* locked : {"secret.ts", "tsconfig.json"}) {
        // Must come after the loop above, which gives these two files to the scanning user like
        // the rest. Owned by root with mode 0600, they are closed to that user again.
        ASSERT_EQ(::lchown((repo.path() / locked).c_str(), 0, 0), 0);
        fs::permissions(repo.path() / locked, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::replace);
    }
    const platform::ProcessResult probe = run_as_nobody({"/bin/true"}, repo.path(), shared.path());
    if (probe.exit_code != 0) GTEST_SKIP() << "setpriv cannot switch users here: " << probe.stderr_text;

    ASSERT_EQ(run_as_nobody({program_path("corv"), "scan"}, repo.path(), shared.path()).exit_code, 0);
    // The second round checks that the first query, too, left a state that the next one can reuse.
    for (int query = 0; query < 2; ++query) {
        const platform::ProcessResult dead = run_as_nobody({program_path("corv"), "dead"}, repo.path(), shared.path());
        EXPECT_EQ(dead.exit_code, 0) << dead.stderr_text;
        EXPECT_EQ(dead.stderr_text.find("[DRIFT]"), std::string::npos) << dead.stderr_text;
    }
    // The test runs as root and can still write the file. The new text is as long as the old, so
    // the size alone does not give the change away.
    repo.write("secret.ts", "export const s = 2;\n");
    const platform::ProcessResult changed = run_as_nobody({program_path("corv"), "dead"}, repo.path(), shared.path());
    EXPECT_NE(changed.stderr_text.find("[DRIFT]"), std::string::npos) << changed.stderr_text;
}

}  // namespace
}  // namespace corv::testing
