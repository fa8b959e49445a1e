// `corv prune-old-artifacts` and the directory walk under it: nested
// `.corvane` directories, sizes, removal that never follows a link, and the
// dry run against --apply on repositories built by the tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "artifacts/artifact_walk.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace corv::artifact_walk {
namespace {

namespace fs = std::filesystem;

// The result is compared as an ordered vector, so this checks the walk order as well as the set:
// `a/.corvane` comes before `a/b/.corvane`. Six `.corvane` trees are created and two are reported.
// Once an artifact directory is found the walk does not look inside it, which leaves out
// `a/.corvane/c/.corvane`, and nothing under `node_modules`, `target`, `build` or `.git` is taken.
TEST(ArtifactWalk, CollectsNestedArtifactDirsWithoutEnteringSkippedOrLinkedOnes) {
    testing::TempDir tree;
    testing::TempDir outside;
    for (const char* dir : {"a/.corvane/c/.corvane", "a/b/.corvane", "node_modules/x/.corvane", "target/.corvane",
                            "build/y/.corvane", ".git/z/.corvane"}) {
        fs::create_directories(tree.path() / dir);
    }
    fs::create_directories(outside.path() / "far/.corvane");
    fs::create_directory_symlink(outside.path(), tree.path() / "link");
    fs::create_directories(tree.path() / "d");
    // Here the artifact directory itself is the link, while `link` above hides one deeper behind a
    // linked parent; neither may be reported.
    fs::create_directory_symlink(outside.path() / "far/.corvane", tree.path() / "d/.corvane");

    std::vector<fs::path> found;
    collect_artifact_dirs(tree.path(), found);
    EXPECT_EQ(found, (std::vector<fs::path>{tree.path() / "a/.corvane", tree.path() / "a/b/.corvane"}));

    std::vector<fs::path> none;
    // A missing start directory leaves the vector empty and is not an error the caller sees.
    collect_artifact_dirs(tree.path() / "missing", none);
    EXPECT_TRUE(none.empty());
}

TEST(ArtifactWalk, SizesRegularFilesOnly) {
    testing::TempDir tree;
    testing::TempDir outside;
    tree.write("one.bin", std::string(100, 'x'));
    tree.write("deep/er/two.bin", std::string(23, 'y'));
    outside.write("big.bin", std::string(5000, 'z'));
    fs::create_symlink(outside.path() / "big.bin", tree.path() / "big-link");
    fs::create_directory_symlink(outside.path(), tree.path() / "dir-link");
    // 100 + 23 = 123 bytes. The 5000 bytes of `big.bin` can be reached through a file link and a
    // directory link, so following either would show at once in the sum.
    EXPECT_EQ(directory_size(tree.path()), 123u);
    EXPECT_EQ(directory_size(tree.path() / "missing"), 0u);
}

// A scan's artifacts are hard-linked into `latest`: each file counts once.
TEST(ArtifactWalk, SizesAHardLinkedFileOnce) {
    testing::TempDir tree;
    tree.write("main@abc/report.html", std::string(100, 'x'));
    fs::create_directories(tree.path() / "latest");
    fs::create_hard_link(tree.path() / "main@abc/report.html", tree.path() / "latest/report.html");
    fs::create_hard_link(tree.path() / "main@abc/report.html", tree.path() / "latest/copy.html");
    tree.write("latest/own.json", std::string(7, 'y'));
    // The 100-byte report has three names but counts once, plus 7 for `own.json`, giving 107;
    // adding up every name would give 307.
    EXPECT_EQ(directory_size(tree.path()), 107u);
}

TEST(ArtifactWalk, RemovesRealDirectoriesAndNeverFollowsLinks) {
    testing::TempDir tree;
    testing::TempDir outside;
    outside.write("keep.txt", "keep");
    tree.write("victim/a/b/c.txt", "c");
    // Both links lie inside the tree being removed and point outside it. The links must go along
    // with `victim`, while `keep.txt` behind them must survive.
    fs::create_directory_symlink(outside.path(), tree.path() / "victim/a/link");
    fs::create_symlink(outside.path() / "keep.txt", tree.path() / "victim/file-link");

    ASSERT_TRUE(remove_directory_tree(tree.path() / "victim"));
    EXPECT_FALSE(fs::exists(tree.path() / "victim"));
    EXPECT_TRUE(fs::exists(outside.path() / "keep.txt"));

    fs::create_directory_symlink(outside.path(), tree.path() / "linked");
    // A link given as the root is refused with NotADirectory instead of being resolved, so the
    // directory it points to keeps its contents.
    const Result<void> refused = remove_directory_tree(tree.path() / "linked");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ErrorKind::NotADirectory);
    EXPECT_TRUE(fs::exists(outside.path() / "keep.txt"));

    EXPECT_EQ(remove_directory_tree(tree.path() / "missing").error().kind, ErrorKind::NotFound);
}

TEST(ArtifactWalk, ListsSnapshotDirsNewestFirst) {
    testing::TempDir artifacts;
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 3; ++i) {
        const fs::path file = artifacts.write("s" + std::to_string(i) + "/snapshot.json", std::string(10 + i, 'x'));
        // The ages are 10 hours for s0, 0 for s1 and 30 for s2, so the expected order s1, s0, s2
        // matches neither the names nor the order of creation. Only the time of `snapshot.json` is
        // set, so that is the time the sort has to use.
        fs::last_write_time(file, now - std::chrono::hours(10 * (i == 1 ? 0 : i + 1)));
    }
    // None of these three entries is a snapshot directory: one has no `snapshot.json`, one has a
    // directory of that name, and one is a plain file at the top level.
    artifacts.write("no-snapshot/other.json", "{}");
    artifacts.write("s-dir-not-file/snapshot.json/inner", "");
    artifacts.write("loose.json", "{}");

    std::vector<SnapshotDir> dirs = list_snapshot_dirs(artifacts.path());
    ASSERT_EQ(dirs.size(), 3u);
    sort_newest_first(dirs);
    EXPECT_EQ(dirs[0].path, artifacts.path() / "s1");
    EXPECT_EQ(dirs[1].path, artifacts.path() / "s0");
    EXPECT_EQ(dirs[2].path, artifacts.path() / "s2");
    // s1 holds 10 + 1 = 11 bytes, which ties the size to the right directory after sorting.
    EXPECT_EQ(dirs[0].size_bytes, 11u);
}

}  // namespace
}  // namespace corv::artifact_walk

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

// A repository whose `.corvane/` holds five snapshot directories, s0 the
// newest; each holds 1 MiB so that sizes show.
class PruneRepo : public ::testing::Test {
protected:
    void SetUp() override {
        // Expected output is built from `root_` and compared as text, so the path is made
        // canonical in case the temporary directory lies behind a link.
        root_ = fs::canonical(repo_.path());
        add_snapshots(".corvane", 5);
    }

    // Writes `main@c0` to `main@c<count-1>` under a path relative to the repository. Snapshot i is
    // dated i + 1 minutes back, because files written in quick succession would have no dependable
    // order. The 2 bytes of `{}` and 1024 * 1024 - 2 bytes of analysis make exactly 1 MiB, printed
    // as `1.00 MB`.
    void add_snapshots(const std::string& artifact_dir, int count) {
        const auto now = fs::file_time_type::clock::now();
        for (int i = 0; i < count; ++i) {
            const std::string dir = artifact_dir + "/main@c" + std::to_string(i);
            fs::last_write_time(repo_.write(dir + "/snapshot.json", "{}"), now - std::chrono::minutes(i + 1));
            repo_.write(dir + "/analysis.json", std::string(1024 * 1024 - 2, 'x'));
        }
    }

    // Runs the command from the repository root, so a test that passes no root prunes this
    // repository.
    CliOutput prune(std::vector<std::string> args) {
        args.insert(args.begin(), "prune-old-artifacts");
        return run_cli({.args = args, .cwd = root_.string()});
    }

    std::string snapshot_dir(const std::string& artifact_dir, int i) const {
        return (root_ / artifact_dir / ("main@c" + std::to_string(i))).string();
    }

    TempDir repo_;
    fs::path root_;
};

// With no arguments the run is a dry run that keeps 3. Of five snapshots, c3 and c4 are marked
// `would-drop`, 2 * 1.00 MB = 2.00 MB, and all five must still exist afterwards.
TEST_F(PruneRepo, DryRunKeepsTheNewestAndRemovesNothing) {
    const CliOutput out = prune({});
    EXPECT_EQ(out.status, 0) << out.stderr_text;
    const std::string artifacts = (root_ / ".corvane").string();
    EXPECT_EQ(out.stdout_text,
              "[corv][prune] mode: dry-run, keep: 3, include-sub: false\n[corv][prune] root: " + root_.string() +
                  "\n\n  " + artifacts + " \u2014 5 snapshot(s), keep 3 newest, prune 2:\n" + "    [keep] " +
                  snapshot_dir(".corvane", 0) + "\n    [keep] " + snapshot_dir(".corvane", 1) + "\n    [keep] " +
                  snapshot_dir(".corvane", 2) + "\n    [would-drop] " + snapshot_dir(".corvane", 3) +
                  " (1.00 MB)\n    [would-drop] " + snapshot_dir(".corvane", 4) +
                  " (1.00 MB)\n\n[corv][prune] would remove 2 snapshot dir(s), 2.00 MB\n"
                  "[corv][prune] re-run with `--apply` to actually delete.\n");
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(fs::exists(snapshot_dir(".corvane", i))) << i;
}

TEST_F(PruneRepo, ApplyRemovesWhatTheDryRunListed) {
    const CliOutput out = prune({".", "--keep", "2", "--apply"});
    EXPECT_EQ(out.status, 0) << out.stderr_text;
    EXPECT_NE(out.stdout_text.find("    [drop] " + snapshot_dir(".corvane", 4) + " (1.00 MB)\n"), std::string::npos);
    EXPECT_TRUE(out.stdout_text.ends_with("\n[corv][prune] removed 3 snapshot dir(s), 3.00 MB\n")) << out.stdout_text;
    // With `--keep 2` only c0 and c1 remain; c2, c3 and c4 make up the 3.00 MB reported.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fs::exists(snapshot_dir(".corvane", i)), i < 2) << i;
}

TEST_F(PruneRepo, SubProjectsOnlyWithIncludeSub) {
    add_snapshots("packages/web/.corvane", 2);
    add_snapshots("node_modules/dep/.corvane", 4);
    // This run has no `--apply`, so the five root snapshots are still there for the next run to
    // count.
    const CliOutput without = prune({"--keep", "0"});
    EXPECT_EQ(without.stdout_text.find("packages/web"), std::string::npos);

    const CliOutput with = prune({"--root", root_.string(), "--keep", "0", "--include-sub", "--apply"});
    EXPECT_EQ(with.status, 0) << with.stderr_text;
    // Five root snapshots and two of `packages/web` make 7. The four under `node_modules` stay out
    // even with `--include-sub`; taking them would give 11.
    EXPECT_TRUE(with.stdout_text.ends_with("[corv][prune] removed 7 snapshot dir(s), 7.00 MB\n")) << with.stdout_text;
    EXPECT_FALSE(fs::exists(snapshot_dir("packages/web/.corvane", 0)));
    EXPECT_TRUE(fs::exists(snapshot_dir("node_modules/dep/.corvane", 0)));
}

// Covers a link at two levels: a snapshot directory inside a real `.corvane`, and a whole
// `.corvane` of a sub-project. The linked snapshot is not counted, so the total stays at 5 and not
// 6, and the outside file survives `--apply`.
TEST_F(PruneRepo, LinksLeadingOutOfTheRootAreNotFollowed) {
    TempDir outside;
    outside.write("main@x/snapshot.json", "{}");
    fs::create_directory_symlink(outside.path() / "main@x", root_ / ".corvane/main@linked");
    fs::create_directories(root_ / "sub");
    fs::create_directory_symlink(outside.path(), root_ / "sub/.corvane");

    const CliOutput out = prune({"--keep", "0", "--include-sub", "--apply"});
    EXPECT_EQ(out.status, 0) << out.stderr_text;
    EXPECT_NE(out.stdout_text.find("5 snapshot(s)"), std::string::npos) << out.stdout_text;
    EXPECT_TRUE(fs::exists(outside.path() / "main@x/snapshot.json"));
}

TEST_F(PruneRepo, FailedRemovalIsNamedAndFailsTheRun) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    const fs::path locked = snapshot_dir(".corvane", 4);
    // Without write permission on the directory its entries cannot be unlinked, so removing c4
    // fails. Root bypasses this check, hence the skip above.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const CliOutput out = prune({"--keep", "3", "--apply"});
    // Permissions are restored right after the run, before any check, so that the temporary tree
    // can be deleted again.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(out.status, 1);
    EXPECT_NE(out.stderr_text.find("    [error] failed to remove " + locked.string() + ": "), std::string::npos)
        << out.stderr_text;
    // `--keep 3` selects c3 and c4. The failure on c4 does not stop the removal of c3, and the
    // summary counts only what was really removed, while the exit status is still 1.
    EXPECT_TRUE(out.stdout_text.ends_with("[corv][prune] removed 1 snapshot dir(s), 1.00 MB\n")) << out.stdout_text;
}

// An absent `.corvane` and one without snapshots give different messages: a directory holding only
// `analysis.json` is found but counts 0 snapshots, even with `--keep 0`. In `second_positional`
// the complaint is about `b`, although `a` does not exist either.
const std::vector<CliCase> kCases = {
    {.name = "nothing_to_prune",
     .args = {"prune-old-artifacts"},
     .expect_stdout = Matches("^\\[corv\\]\\[prune\\] no `\\.corvane/` dirs found under /[^\n]+ \u2014 nothing to "
                              "prune\\.\n$"),
     .files = {{"src/a.ts", "export const a = 1;\n"}}},
    {.name = "snapshot_dirs_without_snapshot_json",
     .args = {"prune-old-artifacts", "--keep", "0"},
     .expect_stdout = Contains(" \u2014 0 snapshot(s), within keep threshold (skipped)\n\n[corv][prune] would remove 0 "
                               "snapshot dir(s), 0.00 MB\n"),
     .files = {{".corvane/main@a/analysis.json", "{}"}}},
    {.name = "unresolvable_root",
     .args = {"prune-old-artifacts", "no/such/dir"},
     .expect_stderr =
         Exactly("[corv][prune] cannot resolve root no/such/dir: No such file or directory (os error 2)\n"),
     .expect_status = 1},
    {.name = "second_positional",
     .args = {"prune-old-artifacts", "a", "b"},
     .expect_stderr = Contains("Unknown option 'b' for 'prune-old-artifacts' command."),
     .expect_status = 1},
};

CORV_CLI_CASES(PruneCli, kCases);

}  // namespace
}  // namespace corv::testing
