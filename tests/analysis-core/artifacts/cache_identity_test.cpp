// The doctor's view of cache buckets: which snapshot a bucket's identity
// comes from (latest copy, bucket level, else the newest scan-id one), the
// order and filter of the listing, and the purge of every snapshot with its
// fence (and nothing else).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <filesystem>
#include <string>

#include "artifacts/cache_identity.h"
#include "tests/support/golden.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::cache_identity {
namespace {

namespace fs = std::filesystem;

// A snapshot whose metadata records `root` and `branch`.
std::string snapshot_text(const std::string& root, const std::string& branch) {
    // Starts from a real empty snapshot, so the text stays a complete document and only two
    // members change.
    std::string text = testing::read_golden("snapshot_empty.json");
    // The count 11 is the length of the searched text, quotes and brackets included, and 18 below
    // is the length of its own. If the golden file no longer holds either text, find returns npos
    // and replace throws. The blank first root and the spaces around the second make the reader
    // skip blanks and trim: the tests expect plain /newer.
    text.replace(text.find("\"roots\": []"), 11, "\"roots\": [\"  \", \" " + root + " \"]");
    text.replace(text.find("\"git_branch\": null"), 18, "\"git_branch\": \"" + branch + "\"");
    return text;
}

class CacheIdentity : public ::testing::Test {
protected:
    // Takes a path relative to the projects directory and sets an explicit modification time,
    // because the choice between scan-id snapshots depends on it and files written in quick
    // succession could tie.
    fs::path write_snapshot(const std::string& relative, const std::string& root, const std::string& branch,
                            std::time_t mtime) {
        const fs::path path = cache_.write("projects/" + relative, snapshot_text(root, branch));
        const struct timeval times[2] = {{mtime, 0}, {mtime, 0}};
        ::utimes(path.c_str(), times);
        return path;
    }

    testing::TempDir cache_;
    // Declared after the directory because its initializer reads the directory's path. Members are
    // destroyed in reverse order, so the environment override ends before the directory object
    // does.
    testing::ScopedEnv env_{"CORV_CACHE_DIR", cache_.path().string()};
};

TEST_F(CacheIdentity, NoProjectsDirectoryIsAnEmptyListing) {
    Result<std::vector<CachedProject>> listed = list_cache_entries(std::nullopt);
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->empty());
}

// Bucket bbb has a latest copy and a bucket-level snapshot, and the latest copy wins. Bucket aaa
// has only scan-id snapshots, so the one with time 3000 beats the one with time 1000.
TEST_F(CacheIdentity, ChoosesTheSnapshotEachBucketIsKnownBy) {
    write_snapshot("bbb/latest/snapshot.json", "/latest", "l", 2000);
    write_snapshot("bbb/snapshot.json", "/bucket", "b", 1000);
    write_snapshot("aaa/main@1/snapshot.json", "/older", "o", 1000);
    write_snapshot("aaa/main@2/snapshot.json", "/newer", "n", 3000);
    // The fence beside the chosen snapshot must not affect the listing.
    cache_.write("projects/aaa/main@2/snapshot.reuse-fence", "x");
    Result<std::vector<CachedProject>> listed = list_cache_entries(std::nullopt);
    ASSERT_TRUE(listed) << listed.error().message;
    ASSERT_EQ(listed->size(), 2u);
    // Although bbb was written first, aaa is listed first: the order follows the project id.
    EXPECT_EQ((*listed)[0].project_id, "aaa");
    EXPECT_EQ((*listed)[0].canonical_root, "/newer");
    EXPECT_EQ((*listed)[0].last_scan_branch, "n");
    // The time is the chosen snapshot's: 3000 seconds after the epoch is 50 minutes, in UTC.
    EXPECT_EQ((*listed)[0].last_scan_mtime, "1970-01-01T00:50:00Z");
    EXPECT_EQ((*listed)[1].project_id, "bbb");
    EXPECT_EQ((*listed)[1].canonical_root, "/latest");

    Result<std::vector<CachedProject>> filtered = list_cache_entries("bbb");
    ASSERT_TRUE(filtered);
    ASSERT_EQ(filtered->size(), 1u);
    EXPECT_EQ((*filtered)[0].project_id, "bbb");
}

// One unreadable snapshot fails the whole listing instead of being passed over, and the message
// starts with the bucket's id.
TEST_F(CacheIdentity, DamagedSnapshotNamesTheBucket) {
    cache_.write("projects/ccc/snapshot.json", "{ not json");
    Result<std::vector<CachedProject>> listed = list_cache_entries(std::nullopt);
    ASSERT_FALSE(listed);
    EXPECT_TRUE(listed.error().message.starts_with("parse cache project ccc snapshot ")) << listed.error().message;
}

TEST_F(CacheIdentity, PurgeRemovesEverySnapshotAndFenceOnly) {
    write_snapshot("ddd/snapshot.json", "/r", "b", 1000);
    write_snapshot("ddd/latest/snapshot.json", "/r", "b", 1000);
    write_snapshot("ddd/main@1/snapshot.json", "/r", "b", 1000);
    cache_.write("projects/ddd/main@1/snapshot.reuse-fence", "x");
    const fs::path kept = cache_.write("projects/ddd/main@1/report.html", "<html>");
    ASSERT_TRUE(purge_cached_snapshot("ddd"));
    // Directories may stay behind; only regular files are compared, and the report is the one file
    // allowed to remain.
    for (const auto& entry : fs::recursive_directory_iterator(cache_.path() / "projects")) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(entry.path(), kept);
        }
    }
    Result<std::vector<CachedProject>> listed = list_cache_entries("ddd");
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    // The report keeps the bucket alive, so it is still listed, but with no snapshot left there is
    // no root to show.
    EXPECT_FALSE((*listed)[0].canonical_root.has_value());
    EXPECT_TRUE(purge_cached_snapshot("ddd"));  // nothing left: still fine
}

// Without other files to keep, the purge also takes the emptied scan directory and the bucket
// itself, so the listing becomes empty.
TEST_F(CacheIdentity, PurgeOfASnapshotOnlyBucketRemovesTheBucket) {
    write_snapshot("eee/main@1/snapshot.json", "/r", "b", 1000);
    ASSERT_TRUE(purge_cached_snapshot("eee"));
    EXPECT_FALSE(fs::exists(cache_.path() / "projects" / "eee"));
    Result<std::vector<CachedProject>> listed = list_cache_entries("eee");
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->empty());
}

}  // namespace
}  // namespace corv::cache_identity
