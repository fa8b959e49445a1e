// The latest copies of a committed fixture repository: what `latest` and
// the bucket hold after a refresh, and the links it must not follow.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "artifacts/latest_copies.h"
#include "snapshot/cache_layout.h"
#include "snapshot/git_facts.h"
#include "tests/support/file_text.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

using corv::testing::read_text;

namespace fs = std::filesystem;

// Parent directories are made first because std::ofstream does not create them. The stream is a
// temporary, so it is flushed and closed at the end of the statement and the next read sees the
// whole text.
void write_text(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Lists one level only, with subdirectories and links appearing by name beside files. Returning a
// set removes the unspecified iteration order from the comparisons. A missing directory throws and
// so fails the calling test.
std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}

class LatestCopies : public ::testing::Test {
protected:
    // Members initialise in declaration order, and this chain relies on it: the temporary cache
    // exists before the variable points to it, and the variable is set before the bucket path is
    // computed. The fixture commits its file so that a scan id exists; value() would throw without
    // one.
    LatestCopies()
        : cache_env_("CORV_CACHE_DIR", cache_.path().string()),
          repo_({{"src/a.ts", "export const a = 1;\n"}}, testing::FixtureRepo::Git::Commit),
          bucket_(snapshot::project_cache_dir(repo_.path())),
          scan_dir_(bucket_ / snapshot::collect_git_info(repo_.path()).scan_id.value()),
          latest_(bucket_ / "latest") {}

    testing::TempDir cache_;
    testing::ScopedEnv cache_env_;
    testing::FixtureRepo repo_;
    testing::TempDir outside_;
    fs::path bucket_;
    // Only the path is set here. Tests create the directory by writing into it, which leaves the
    // name free for the test that puts a link in its place.
    fs::path scan_dir_;
    fs::path latest_;
};

TEST_F(LatestCopies, CopiesExactlyTheKnownArtifacts) {
    // Each artifact gets different bytes, so a copy stored under the wrong name would fail the
    // comparison.
    for (std::string_view name : kLatestArtifactNames) write_text(scan_dir_ / name, "bytes of " + std::string(name));
    // A file and a nested directory that are not on the list; if either were copied, the exact set
    // comparison of names would show it.
    write_text(scan_dir_ / "cytoscape.min.js", "viewer");
    write_text(scan_dir_ / "context-atlas/manifest.md", "atlas");
    ASSERT_TRUE(refresh_latest_copies(repo_.path()));
    EXPECT_EQ(names_in(latest_), std::set<std::string>(kLatestArtifactNames.begin(), kLatestArtifactNames.end()));
    for (std::string_view name : kLatestArtifactNames) {
        EXPECT_EQ(read_text(latest_ / name), read_text(scan_dir_ / name)) << name;
        EXPECT_EQ(read_text(bucket_ / name), read_text(scan_dir_ / name)) << name;
    }
    EXPECT_FALSE(fs::exists(bucket_ / "cytoscape.min.js"));
}

TEST_F(LatestCopies, FirstRefreshOfAScanHoldsOnlyTheSnapshotAndDropsStaleFiles) {
    write_text(scan_dir_ / "snapshot.json", "{}");
    // Writing this file also creates `latest` before any refresh has run, so the refresh meets a
    // directory holding a name that the scan lacks.
    write_text(latest_ / "findings.json", "stale");
    ASSERT_TRUE(refresh_latest_copies(repo_.path()));
    EXPECT_EQ(names_in(latest_), std::set<std::string>{"snapshot.json"});
    EXPECT_EQ(read_text(bucket_ / "snapshot.json"), "{}");
}

// A `latest` directory that a refresh made is emptied rather than made
// again; one of another mode is made again. Either way it ends as a fresh one.
TEST_F(LatestCopies, AnEarlierLatestDirectoryEndsAsAFreshOne) {
    write_text(scan_dir_ / "snapshot.json", "{}");
    const fs::path target = outside_.path() / "theirs.json";
    write_text(target, "theirs");
    // The modes are 0700, which a fresh directory has, and 0740, which differs by one bit. They
    // drive the two ways of renewal in turn.
    for (const fs::perms mode : {fs::perms::owner_all, fs::perms::owner_all | fs::perms::group_read}) {
        SCOPED_TRACE(static_cast<unsigned>(mode));
        // This refresh guarantees that `latest` exists before its mode is changed and it is filled
        // with leftovers.
        ASSERT_TRUE(refresh_latest_copies(repo_.path()));
        fs::permissions(latest_, mode);
        write_text(latest_ / "findings.json", "stale");
        write_text(latest_ / "old/inside.json", "stale");
        // Both links lead to the outside directory. Emptying `latest` has to remove the links
        // themselves; following either one would delete or alter theirs.json, which is read again
        // at the end of the pass.
        fs::create_symlink(target, latest_ / "report.html");
        fs::create_directory_symlink(outside_.path(), latest_ / "linked");
        ASSERT_TRUE(refresh_latest_copies(repo_.path()));
        EXPECT_EQ(names_in(latest_), std::set<std::string>{"snapshot.json"});
        // symlink_status does not follow links, so the mode read here belongs to `latest` itself.
        EXPECT_EQ(fs::symlink_status(latest_).permissions(), fs::perms::owner_all);
        EXPECT_EQ(read_text(target), "theirs");
    }
}

TEST_F(LatestCopies, ReplacesALatestFileOrLinkWithoutTouchingTheTarget) {
    write_text(scan_dir_ / "snapshot.json", "{}");
    write_text(scan_dir_ / "dead.json", "dead");
    const fs::path target_dir = outside_.path() / "kept";
    // The name matches a file in the scan, so a refresh that wrote through the `latest` link would
    // turn "theirs" into "dead".
    write_text(target_dir / "dead.json", "theirs");
    const fs::path target_file = outside_.path() / "analysis.json";
    write_text(target_file, "theirs too");
    write_text(scan_dir_ / "analysis.json", "ours");

    fs::create_directories(bucket_);
    fs::create_directory_symlink(target_dir, latest_);
    fs::create_symlink(target_file, bucket_ / "analysis.json");
    ASSERT_TRUE(refresh_latest_copies(repo_.path()));
    // A link to a directory would fail this check, since symlink_status reports the link and not
    // its target. It passes only if a real directory took the link's place.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(latest_)));
    EXPECT_EQ(read_text(latest_ / "dead.json"), "dead");
    EXPECT_EQ(read_text(target_dir / "dead.json"), "theirs");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(bucket_ / "analysis.json")));
    EXPECT_EQ(read_text(target_file), "theirs too");

    // The second half covers a regular file where the directory belongs. The path must be cleared
    // first, because the previous refresh left a directory there.
    fs::remove_all(latest_);
    write_text(latest_, "a plain file");
    ASSERT_TRUE(refresh_latest_copies(repo_.path()));
    EXPECT_EQ(names_in(latest_), (std::set<std::string>{"analysis.json", "dead.json", "snapshot.json"}));
}

TEST_F(LatestCopies, ScanDirectoryLinkedOutsideTheBucketFails) {
    // Earlier content shows whether a failed refresh leaves `latest` alone. The write also creates
    // the bucket, which the link made below needs as its parent.
    write_text(latest_ / "snapshot.json", "previous");
    write_text(outside_.path() / "scan/snapshot.json", "{}");
    fs::create_directory_symlink(outside_.path() / "scan", scan_dir_);
    const Result<void> refreshed = refresh_latest_copies(repo_.path());
    ASSERT_FALSE(refreshed);
    EXPECT_EQ(refreshed.error().kind, ErrorKind::InvalidInput);
    // The message shows the resolved target and not the link, so the expected path is made
    // canonical as well; a temporary directory may itself lie behind a link.
    EXPECT_EQ(refreshed.error().message,
              "scan directory escapes cache base: " + fs::canonical(outside_.path() / "scan").string());
    EXPECT_EQ(read_text(latest_ / "snapshot.json"), "previous");
}

TEST_F(LatestCopies, ArtifactLinkedOutsideStopsTheRefreshThere) {
    write_text(scan_dir_ / "snapshot.json", "{}");
    write_text(scan_dir_ / "analysis.json", "a");
    write_text(scan_dir_ / "agent.json", "g");
    write_text(outside_.path() / "secret.json", "not ours");
    fs::create_symlink(outside_.path() / "secret.json", scan_dir_ / "findings.json");
    EXPECT_FALSE(refresh_latest_copies(repo_.path()));
    // snapshot.json and analysis.json are copied before findings.json is reached, and agent.json
    // would come after it, so its absence shows that the loop stopped. Copies already made are not
    // rolled back.
    EXPECT_EQ(names_in(latest_), (std::set<std::string>{"analysis.json", "snapshot.json"}));
    EXPECT_FALSE(fs::exists(bucket_ / "findings.json"));
}

TEST(LatestCopiesOutsideGit, DoNothing) {
    testing::TempDir cache;
    testing::ScopedEnv cache_env("CORV_CACHE_DIR", cache.path().string());
    testing::FixtureRepo repo({{"src/a.ts", "export const a = 1;\n"}}, testing::FixtureRepo::Git::None);
    const fs::path bucket = snapshot::project_cache_dir(repo.path());
    write_text(bucket / "snapshot.json", "{}");
    ASSERT_TRUE(refresh_latest_copies(repo.path()));
    // Success without work: neither a `latest` directory nor a scan directory appears beside the
    // file that was already there.
    EXPECT_EQ(names_in(bucket), std::set<std::string>{"snapshot.json"});
}

}  // namespace
}  // namespace corv::analyzer
