// The cache side of snapshot storage: bucket and lock paths, the project lock
// across processes, loading with legacy migration and schema warnings, and
// the save with its reuse fence.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "snapshot/cache_layout.h"
#include "snapshot/git_facts.h"
#include "snapshot/json_writer.h"
#include "snapshot/new_snapshot.h"
#include "snapshot/rendered_records.h"
#include "snapshot/snapshot_save.h"
#include "snapshot/snapshot_store.h"
#include "tests/support/file_text.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::snapshot {
namespace {

using corv::testing::read_text;

namespace fs = std::filesystem;
using corv::testing::FixtureRepo;
using corv::testing::TempDir;

using corv::testing::ScopedEnv;

// Saves snapshots built in memory, or plants files by hand, in a cache directory that belongs to
// the test, then compares paths, bytes, messages and error kinds. The place of a snapshot depends
// on git: a root without a repository keeps it at the top of its bucket, a committed one in a
// directory named after the scan id. The fixture sets CORV_CACHE_DIR before each test body, and
// `bucket` works out the expected place from the project key. Tests on kept record texts first
// probe for extended attributes and skip where the file system has none.
std::string snapshot_json(std::string_view schema_version) {
    Snapshot snapshot;
    snapshot.metadata.schema_version = std::string(schema_version);
    return write_snapshot_json(snapshot).value();
}

// A legacy snapshot as an earlier release wrote it for `root`.
// A legacy snapshot is migrated only at the commit it records.
std::string legacy_json(const fs::path& root, std::optional<std::string> git_commit = std::nullopt) {
    Snapshot snapshot;
    snapshot.metadata.schema_version = "0.11.0";
    snapshot.metadata.roots = {fs::canonical(root).string()};
    // Left empty for a root without git, where there is no commit to match.
    snapshot.metadata.git_commit = std::move(git_commit);
    return write_snapshot_json(snapshot).value();
}

class StorageCache : public ::testing::Test {
protected:
    void SetUp() override { env_.set("CORV_CACHE_DIR", cache_.path().string()); }
    // Built on cache_ and not on the environment: once a test sets another CORV_CACHE_DIR, this no
    // longer names the place the storage functions use.
    fs::path bucket(const fs::path& root) const { return cache_.path() / "projects" / project_key(root); }

    // Members are destroyed in reverse order, so env_ goes before the directory that its variable
    // names.
    TempDir cache_;
    ScopedEnv env_;
};

TEST(StorageCacheLayout, ProjectKeyIsTheDigestPrefixOfTheRootText) {
    // The root does not exist here, so its text is hashed as given.
    EXPECT_EQ(project_key("/private/tmp/demo"), "bc817eb533c5fc1e");
}

TEST_F(StorageCache, AbsoluteCacheDirHoldsProjectsAndLocks) {
    EXPECT_EQ(project_cache_dir("/private/tmp/demo"), cache_.path() / "projects" / "bc817eb533c5fc1e");
    // Bucket and lock share the key but lie in separate directories, so removing a bucket leaves
    // its lock file alone.
    EXPECT_EQ(project_lock_path("/private/tmp/demo"), cache_.path() / "locks" / "bc817eb533c5fc1e.lock");
}

TEST_F(StorageCache, RelativeCacheDirIsAnchoredAtTheStartDirectoryNeverAtTheRoot) {
    TempDir root;
    env_.set("CORV_CACHE_DIR", "cache");
    // Only the base hangs on the current directory. The key still comes from the root, so two
    // projects started from one place keep separate buckets.
    const fs::path base = fs::current_path() / "cache";
    const std::string key = project_key(root.path());
    EXPECT_EQ(project_cache_dir(root.path()), base / "projects" / key);
    EXPECT_EQ(project_lock_path(root.path()), base / "locks" / (key + ".lock"));
}

TEST_F(StorageCache, BlankCacheDirCountsAsUnset) {
    TempDir home;
    env_.set("CORV_CACHE_DIR", "   ");
    // The fallback adds a "corvane" directory of its own, which a path from CORV_CACHE_DIR does
    // not get.
    env_.set("XDG_CACHE_HOME", home.path().string());
    EXPECT_EQ(project_cache_dir("/private/tmp/demo"), home.path() / "corvane" / "projects" / "bc817eb533c5fc1e");
}

TEST_F(StorageCache, SymbolicLinkAndTargetShareOneBucketAndLock) {
    TempDir dir;
    fs::create_directory(dir.path() / "real");
    fs::create_directory_symlink(dir.path() / "real", dir.path() / "link");
    // The key is taken from the resolved root. With a key for each spelling, two processes could
    // hold two different locks for one project and write at the same time.
    EXPECT_EQ(project_cache_dir(dir.path() / "link"), project_cache_dir(dir.path() / "real"));
    EXPECT_EQ(project_lock_path(dir.path() / "link"), project_lock_path(dir.path() / "real"));
}

TEST_F(StorageCache, CandidatesWithoutAndWithScanId) {
    TempDir plain;
    // Outside a repository there is no scan id, so one place is left to look in.
    EXPECT_EQ(cached_snapshot_path(plain.path()), std::vector<fs::path>{bucket(plain.path()) / "snapshot.json"});
    EXPECT_EQ(legacy_snapshot_path(plain.path()),
              std::vector<fs::path>{plain.path() / ".corvane" / "snapshot.json"});
    EXPECT_EQ(snapshot_path(plain.path()), bucket(plain.path()) / "snapshot.json");

    FixtureRepo repo({{"a.ts", "export const a = 1;\n"}}, FixtureRepo::Git::Commit);
    const std::string scan_id = collect_git_info(repo.path()).scan_id.value();
    EXPECT_TRUE(scan_id.starts_with("main@")) << scan_id;
    const fs::path repo_bucket = bucket(repo.path());
    // The lists are compared with their order: the place for the current scan id comes before the
    // top of the bucket, and the legacy paths follow the same rule.
    EXPECT_EQ(cached_snapshot_path(repo.path()),
              (std::vector<fs::path>{repo_bucket / scan_id / "snapshot.json", repo_bucket / "snapshot.json"}));
    EXPECT_EQ(legacy_snapshot_path(repo.path()),
              (std::vector<fs::path>{repo.path() / ".corvane" / scan_id / "snapshot.json",
                                     repo.path() / ".corvane" / "snapshot.json"}));
}

TEST_F(StorageCache, SaveWritesSnapshotFenceAndLockUnderTheScanId) {
    FixtureRepo repo({{"src/a.ts", "export const a = 1;\n"}}, FixtureRepo::Git::Commit);
    // The metadata takes the scan id from the repository; the directory expected below is named
    // after it.
    Snapshot snapshot = new_snapshot_metadata({repo.path().string()});
    snapshot.files.emplace_back().path = "src/a.ts";

    ASSERT_TRUE(save_snapshot(snapshot, repo.path()).ok());

    const std::string key = project_key(repo.path());
    const fs::path directory = cache_.path() / "projects" / key / snapshot.metadata.git_scan_id.value();
    // The file holds the writer's output byte for byte, with nothing added by the save.
    EXPECT_EQ(read_text(directory / "snapshot.json"), write_snapshot_json(snapshot).value());
    const std::string fence = read_text(directory / "snapshot.reuse-fence");
    EXPECT_TRUE(fence.starts_with("[REUSE_FENCE] sha256:corvane-reuse-fence-v1:")) << fence;
    EXPECT_NE(fence.find("\n[FILE] present:"), std::string::npos) << fence;
    // A file's line in the fence ends with a tab and the path. As the snapshot lists one file,
    // that line also closes the text.
    EXPECT_TRUE(fence.ends_with("\tsrc/a.ts\n")) << fence;
    EXPECT_TRUE(fs::exists(cache_.path() / "locks" / (key + ".lock")));

    auto loaded = load_snapshot(repo.path());
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    // Nothing may get lost between save and load: the whole snapshot is compared, not just its
    // files.
    EXPECT_EQ(*loaded, snapshot);
}

// A saved document carries this build's render stamp: loaded for a rescan,
// its records come with their texts, exactly as the writer lays each one out
// in the list; once the document's bytes change, without them.
// Whether files under `directory` keep user extended attributes (tmpfs of
// older kernels, for one, refuses them): the render stamp needs them.
bool takes_user_attributes(const fs::path& directory) {
    const fs::path probe = directory / "attribute-probe";
    // The stream is a temporary and closes at the end of the statement, so the file exists when
    // setxattr runs.
    std::ofstream(probe) << "probe";
    const bool kept = ::setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
    // The probe lies in the cache directory itself and must not stay there.
    fs::remove(probe);
    return kept;
}

TEST_F(StorageCache, SavedRecordsComeBackWithTheirTextsUntilTheDocumentChanges) {
    FixtureRepo repo({{"src/a.ts", "export const a = 1;\n"}}, FixtureRepo::Git::Commit);
    Snapshot snapshot = new_snapshot_metadata({repo.path().string()});
    snapshot.files.emplace_back().path = "src/a.ts";
    // This path has no file on disk; the save still succeeds. Its export gives the second record
    // another shape than the first.
    snapshot.files.emplace_back().path = "src/b.ts";
    snapshot.files.back().exports.emplace_back().name = "b";
    ASSERT_TRUE(save_snapshot(snapshot, repo.path()).ok());
    if (!takes_user_attributes(cache_.path())) GTEST_SKIP() << "the cache's file system keeps no user attributes";

    auto loaded = load_snapshot_records(repo.path());
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    // `rendered` is null when the texts cannot be vouched for, so it is checked before it is used.
    ASSERT_NE(loaded->rendered, nullptr);
    for (std::size_t i = 0; i < snapshot.files.size(); ++i) {
        std::string text;
        // The comparison includes indentation: a text can be put back into the list unchanged only
        // if it is already laid out for that depth.
        json::Writer out = json::Writer::nested_value(text, json::Style::pretty, 2);  // an element of "files"
        ASSERT_TRUE(write_json(snapshot.files[i], out).ok());
        EXPECT_EQ(loaded->rendered->text(i), text);
    }

    const fs::path document =
        cache_.path() / "projects" / project_key(repo.path()) / snapshot.metadata.git_scan_id.value() / "snapshot.json";
    // A newline at the end leaves the JSON valid and the records equal. Only the bytes differ from
    // what was stamped, which is enough to drop the texts.
    std::ofstream(document, std::ios::binary | std::ios::app) << "\n";
    auto edited = load_snapshot_records(repo.path());
    ASSERT_TRUE(edited.ok()) << edited.error().message;
    EXPECT_EQ(edited->files, loaded->files);
    EXPECT_EQ(edited->rendered, nullptr);
}

// A rescan's save places the loaded records' texts, long runs of them
// straight from the previous document, around a changed record and a removed
// one: the document is byte for byte the one rendered whole.
TEST_F(StorageCache, SavePlacingLoadedTextsWritesTheDocumentRenderedWhole) {
    FixtureRepo repo({{"src/a.ts", "export const a = 1;\n"}}, FixtureRepo::Git::Commit);
    Snapshot snapshot = new_snapshot_metadata({repo.path().string()});
    for (int i = 0; i < 3000; ++i) {
        FileAnalysis& file = snapshot.files.emplace_back();
        file.path = "src/f" + std::to_string(i) + ".ts";
        // The 200 added characters bring the names alone to more than 600,000 bytes, so there are
        // long stretches of unchanged text to copy.
        file.exports.emplace_back().name = "export_" + std::to_string(i) + std::string(200, 'x');
    }
    ASSERT_TRUE(save_snapshot(snapshot, repo.path()).ok());
    if (!takes_user_attributes(cache_.path())) GTEST_SKIP() << "the cache's file system keeps no user attributes";
    auto loaded = load_snapshot_records(repo.path());
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    ASSERT_NE(loaded->rendered, nullptr);

    Snapshot next = snapshot;
    // One change in the middle and one removal further on leave three unchanged runs: 0 to 999,
    // 1001 to 1999, and 2001 to 2999.
    next.files[1000].exports.front().name = "changed";
    next.files.erase(next.files.begin() + 2000);
    // The entries follow the order of `next`, not of `snapshot`. Skipping 2000 moves the later
    // ones up, so texts[2000] is the text of old record 2001, and 2999 entries remain for 2999
    // files.
    std::vector<std::string_view> texts;
    for (std::size_t i = 0; i < snapshot.files.size(); ++i) {
        if (i == 2000) continue;
        // An empty view stands for the changed record, whose old text would be wrong and which has
        // to be rendered. The other views point into loaded->rendered, so `loaded` must outlive
        // the save.
        texts.push_back(i == 1000 ? std::string_view() : loaded->rendered->text(i));
    }
    {
        // The result is scoped to this block, so the pending fence is finished with before the
        // document is read.
        auto saved = save_snapshot_fence_pending(next, repo.path(), KnownRecordTexts{texts, loaded->rendered.get()});
        ASSERT_TRUE(saved.ok()) << saved.error().message;
    }
    const fs::path document =
        cache_.path() / "projects" / project_key(repo.path()) / next.metadata.git_scan_id.value() / "snapshot.json";
    std::ifstream in(document, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A text placed one record off, or a wrong comma around the gap, would show up in this
    // comparison.
    EXPECT_EQ(written, write_snapshot_json(next).value());
}

// A read started ahead of the load serves it only when it read the very file
// the load opens, in the state the load finds it: another file at the chosen
// name, or the same file changed in place since, is read again.
TEST_F(StorageCache, RecordsReadAheadServeOnlyTheFileTheLoadOpensAsItIs) {
    FixtureRepo repo({{"src/a.ts", "export const a = 1;\n"}}, FixtureRepo::Git::Commit);
    Snapshot snapshot = new_snapshot_metadata({repo.path().string()});
    snapshot.files.emplace_back().path = "src/a.ts";
    ASSERT_TRUE(save_snapshot(snapshot, repo.path()).ok());
    if (!takes_user_attributes(cache_.path())) GTEST_SKIP() << "the cache's file system keeps no user attributes";
    const fs::path chosen = bucket(repo.path()) / snapshot.metadata.git_scan_id.value() / "snapshot.json";
    // The project's latest document, a second name of the saved one as a scan leaves it.
    const fs::path latest = bucket(repo.path()) / "snapshot.json";
    // A hard link, not a copy: both names lead to one file, so "the same file" holds for either of
    // them.
    fs::create_hard_link(chosen, latest);

    // The scan id's document is another file than the project's latest one.
    Snapshot other = snapshot;
    other.files.front().path = "src/other.ts";
    // Written under another name and renamed, so that only `chosen` changes its file. Writing into
    // `chosen` directly would change `latest` as well, since the two are linked.
    const fs::path written = chosen.parent_path() / "other.json";
    std::ofstream(written, std::ios::binary) << write_snapshot_json(other).value();
    fs::rename(written, chosen);
    {
        SnapshotReadAhead ahead(repo.path());
        auto loaded = load_snapshot_records(repo.path(), &ahead);
        ASSERT_TRUE(loaded.ok()) << loaded.error().message;
        // `latest` still holds src/a.ts, so src/other.ts can only come from the file at the chosen
        // name.
        EXPECT_EQ(loaded->files, other.files);
    }

    // The same file as the latest one, changed after the read ahead: it loses
    // its render stamp, so a load of it keeps no texts.
    ASSERT_TRUE(save_snapshot(snapshot, repo.path()).ok());
    // create_hard_link fails on an existing name, and this one still leads to the file of the
    // first save.
    fs::remove(latest);
    fs::create_hard_link(chosen, latest);
    SnapshotReadAhead ahead(repo.path());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the read ahead is done by now
    // Appending changes the file in place, under both names. It is still the file that was read
    // ahead, but no longer in the state it had then.
    std::ofstream(chosen, std::ios::binary | std::ios::app) << "\n";
    auto loaded = load_snapshot_records(repo.path(), &ahead);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_EQ(loaded->files, snapshot.files);
    // The records are equal with or without the newline, so the missing texts are what shows that
    // the earlier read was not used.
    EXPECT_EQ(loaded->rendered, nullptr);
}

// The fence may still be reading the files after the save returns: it works
// from its own copy (the snapshot may be gone), lands only when written or
// dropped, and is the fence the blocking save writes.
TEST_F(StorageCache, PendingFenceLandsWhenWrittenOrDroppedFromItsOwnCopy) {
    FixtureRepo repo({{"src/a.ts", "export const a = 1;\n"}}, FixtureRepo::Git::Commit);
    auto snapshot = std::make_unique<Snapshot>(new_snapshot_metadata({repo.path().string()}));
    snapshot->files.emplace_back().path = "src/a.ts";
    const fs::path directory =
        cache_.path() / "projects" / project_key(repo.path()) / snapshot->metadata.git_scan_id.value();
    const fs::path fence = directory / "snapshot.reuse-fence";

    ASSERT_TRUE(save_snapshot(*snapshot, repo.path()).ok());
    // The fence of the blocking save is the reference. It is deleted so that a fence found later
    // must come from the pending one.
    const std::string blocking = read_text(fence);
    fs::remove(fence);

    for (const bool dropped : {false, true}) {
        // Declared outside the block below so that it outlives `copy`: the fence is written after
        // the snapshot it was started for is gone.
        std::optional<PendingReuseFence> pending;
        {
            Snapshot copy = *snapshot;
            auto saved = save_snapshot_fence_pending(copy, repo.path());
            ASSERT_TRUE(saved.ok()) << saved.error().message;
            pending.emplace(std::move(*saved));
        }
        EXPECT_TRUE(fs::exists(directory / "snapshot.json"));
        // The save has returned and the document is in place, but its fence must wait for write()
        // or for the destructor.
        EXPECT_FALSE(fs::exists(fence));
        // reset() runs the destructor, which has to write the same fence as an explicit write().
        if (dropped) pending.reset();
        else pending->write();
        EXPECT_EQ(read_text(fence), blocking) << (dropped ? "dropped" : "written");
        // Cleared for the second round, which again expects no fence after its save.
        fs::remove(fence);
    }
}

TEST_F(StorageCache, SaveWaitsForAnotherProcessHoldingTheLock) {
    TempDir root;
    const fs::path held = root.path() / "held";
    const fs::path released = root.path() / "released";
    // A second process is needed to show that the lock holds across processes and not merely
    // between threads of one.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto lock = lock_project_cache(root.path());
        if (!lock) ::_exit(2);
        // Tells the parent that the lock is taken; a save begun earlier could win the lock and
        // prove nothing.
        std::ofstream(held).put('x');
        // The parent looks every 5 ms, so 300 ms leave it time to reach its save while the lock is
        // still held.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Written before the unlock. Whoever gets the lock afterwards must find this file, so a
        // save that returns without it did not wait.
        std::ofstream(released).put('x');
        // The child then leaves through _exit, which skips the test runner's exit work and the
        // destructors; otherwise it would also clean up the directories that the parent still
        // uses.
        unlock_project_cache(std::move(lock).value());
        ::_exit(0);
    }
    while (!fs::exists(held)) std::this_thread::sleep_for(std::chrono::milliseconds(5));

    Snapshot snapshot;
    snapshot.metadata.schema_version = "0.11.0";
    ASSERT_TRUE(save_snapshot(snapshot, root.path()).ok());
    EXPECT_TRUE(fs::exists(released)) << "the save ran while the other process held the lock";

    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Status 2 would mean that the child never got the lock.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A large document goes to the file batch by batch: a record that cannot be
// written after earlier batches left must still leave the old snapshot whole.
TEST_F(StorageCache, UnwritableDocumentKeepsThePreviousSnapshotAndReleasesTheLock) {
    struct Case {
        std::size_t files;
        // Index of the bad record, so it has to be smaller than `files`.
        std::size_t unwritable;
    };
    // The first case fails on its only record. In the second, 2500 good records come before the
    // bad one, so part of the document may already have been written.
    for (const Case& c : {Case{1, 0}, Case{3000, 2500}}) {
        TempDir root;
        Snapshot snapshot;
        snapshot.metadata.schema_version = "0.11.0";
        ASSERT_TRUE(save_snapshot(snapshot, root.path()).ok());
        const std::string before = read_text(snapshot_path(root.path()));

        Snapshot unwritable = snapshot;
        unwritable.files.resize(c.files);
        for (std::size_t i = 0; i < c.files; ++i) unwritable.files[i].path = "src/f" + std::to_string(i) + ".rs";
        // The byte 0xff cannot occur in UTF-8, so this path has no JSON form.
        unwritable.files[c.unwritable].cargo_targets = {
            {"app", CargoTargetKind::lib, std::string("src/\xff.rs"), "src"}};
        const auto saved = save_snapshot(unwritable, root.path());
        ASSERT_FALSE(saved.ok()) << c.files;
        EXPECT_EQ(saved.error().kind, ErrorKind::InvalidData);
        EXPECT_EQ(saved.error().message, "path contains invalid UTF-8 characters");
        // The old document must be there unchanged, not cut short or mixed with the new one.
        EXPECT_EQ(read_text(snapshot_path(root.path())), before) << c.files;
        for (const fs::directory_entry& entry : fs::directory_iterator(snapshot_path(root.path()).parent_path())) {
            // A temporary file with this prefix may not stay beside the snapshot after the
            // failure.
            EXPECT_FALSE(entry.path().filename().native().starts_with("corvane_tmp")) << entry.path();
        }
        // Taking the lock again succeeds only if the failed save gave it back.
        EXPECT_TRUE(lock_project_cache(root.path()).ok());
    }
}

TEST_F(StorageCache, MissingSnapshotIsNotFoundNamingTheExpectedPath) {
    TempDir root;
    auto loaded = load_snapshot(root.path());
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().kind, ErrorKind::NotFound);
    // There is no repository here, so the path named is the one at the top of the bucket.
    EXPECT_EQ(loaded.error().message, "No snapshot found. Run `corvane` first to create one.\nExpected: " +
                                          (bucket(root.path()) / "snapshot.json").string());
}

TEST_F(StorageCache, LegacySnapshotIsMigratedOnceThenBothAreReported) {
    TempDir root;
    const fs::path legacy = root.write(".corvane/snapshot.json", legacy_json(root.path()));
    const fs::path target = bucket(root.path()) / "snapshot.json";

    ::testing::internal::CaptureStderr();
    auto first = load_snapshot(root.path());
    // Fetched before the assertion: a return in between would leave stderr captured.
    std::string messages = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(first.ok()) << first.error().message;
    EXPECT_EQ(messages, "[corvane][info] Migrated legacy snapshot to cache: " + legacy.string() + " -> " +
                            target.string() + "\n");
    // The legacy document is copied as it stands, not parsed and written anew.
    EXPECT_EQ(read_text(target), read_text(legacy));
    EXPECT_EQ(read_text(root.path() / ".corvane" / ".snapshot-migrated-to-cache"),
              "legacy_snapshot=" + legacy.string() + "\ncache_snapshot=" + target.string() + "\n");

    ::testing::internal::CaptureStderr();
    // The first load copied the file and did not move it. Now both places hold a snapshot: the
    // cache wins, and the message changes from a migration to a warning.
    auto second = load_snapshot(root.path());
    messages = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(messages, "[corvane][warn] Both cache and legacy snapshots found; using cache: " + target.string() +
                            " (legacy ignored: " + legacy.string() + ")\n");
    EXPECT_TRUE(fs::exists(legacy));
}

TEST_F(StorageCache, ExistingMarkerIsKept) {
    TempDir root;
    const fs::path legacy = root.write(".corvane/snapshot.json", legacy_json(root.path()));
    const fs::path marker = root.write(".corvane/.snapshot-migrated-to-cache", "first migration\n");
    ::testing::internal::CaptureStderr();
    // Called directly, so the marker alone cannot keep the migration from running.
    auto migrated = migrate_legacy_snapshot(root.path(), legacy);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(migrated.ok());
    // The marker still tells of the first migration; a later one does not overwrite it.
    EXPECT_EQ(read_text(marker), "first migration\n");
}

TEST_F(StorageCache, FlatLegacySnapshotOfAGitRootGoesToTheFlatBucketFile) {
    FixtureRepo repo({{"a.ts", "export const a = 1;\n"}}, FixtureRepo::Git::Commit);
    const fs::path legacy =
        repo.write(".corvane/snapshot.json", legacy_json(repo.path(), git_head_commit(repo.path().string())));
    ::testing::internal::CaptureStderr();
    auto migrated = migrate_legacy_snapshot(repo.path(), legacy);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(migrated.ok());
    // The repository has a scan id, yet a snapshot from the flat legacy place goes to the flat
    // place in the bucket and not under the scan id.
    EXPECT_EQ(*migrated, bucket(repo.path()) / "snapshot.json");
}

TEST_F(StorageCache, LegacyPathOutsideTheRootIsRefused) {
    TempDir root;
    TempDir elsewhere;
    // The document is valid and readable, so its place is the only reason to refuse it.
    const fs::path outside = elsewhere.write("snapshot.json", snapshot_json("0.11.0"));
    auto migrated = migrate_legacy_snapshot(root.path(), outside);
    ASSERT_FALSE(migrated.ok());
    EXPECT_EQ(migrated.error().kind, ErrorKind::PermissionDenied);
    EXPECT_EQ(migrated.error().message, "Legacy snapshot path escapes project root: " + outside.string());
}

TEST_F(StorageCache, FailedMigrationWarnsAndReadsTheLegacyFile) {
    // A file where the bucket should be: the copy cannot be made.
    TempDir root;
    const fs::path legacy = root.write(".corvane/snapshot.json", legacy_json(root.path()));
    // Only the parent is created, as the bucket's own name is to be taken by a file.
    fs::create_directories(bucket(root.path()).parent_path());
    std::ofstream(bucket(root.path())) << "not a directory";

    ::testing::internal::CaptureStderr();
    auto loaded = load_snapshot(root.path());
    const std::string messages = ::testing::internal::GetCapturedStderr();
    // A failed copy costs a warning, not the answer: the load goes on with the legacy file.
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_TRUE(messages.starts_with("[corvane][warn] Failed to migrate legacy snapshot to cache, using legacy path: "))
        << messages;
    // The marker records a finished copy, so a failed migration must leave none.
    EXPECT_FALSE(fs::exists(root.path() / ".corvane" / ".snapshot-migrated-to-cache"));
}

TEST_F(StorageCache, CacheSnapshotThatIsALinkIsRefusedUnread) {
    TempDir root;
    TempDir elsewhere;
    // The link leads to a valid snapshot: a load that followed it would succeed, so the refusal
    // shows that the link itself was looked at.
    const fs::path outside = elsewhere.write("snapshot.json", snapshot_json("0.11.0"));
    const fs::path entry = bucket(root.path()) / "snapshot.json";
    fs::create_directories(entry.parent_path());
    fs::create_symlink(outside, entry);

    auto loaded = load_snapshot(root.path());
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().kind, ErrorKind::Unsupported);
    EXPECT_EQ(loaded.error().message, "cached snapshot " + entry.string() + " is not a regular file");
}

// Reading needs no lock (a read-only cache still serves), so only the save
// fails, naming the lock file it could not make.
TEST_F(StorageCache, LockFailureFailsTheSaveNamingThePathAndWritesNothing) {
    // The cache base is a file: the lock directory cannot be made under it.
    TempDir dir;
    TempDir root;
    const fs::path base = dir.write("cache", "");
    env_.set("CORV_CACHE_DIR", base.string());
    Snapshot snapshot;
    snapshot.metadata.schema_version = "0.11.0";
    const auto saved = save_snapshot(snapshot, root.path());
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().kind, ErrorKind::NotADirectory);
    // The error names the lock file, although what is in the way is the cache base above it.
    EXPECT_NE(saved.error().message.find(project_lock_path(root.path()).string()), std::string::npos)
        << saved.error().message;
    const auto loaded = load_snapshot(root.path());
    ASSERT_FALSE(loaded.ok());
    // The load reports a missing snapshot and not the lock: a path below a regular file cannot
    // exist, which counts as nothing saved.
    EXPECT_EQ(loaded.error().kind, ErrorKind::NotFound);
    // The file in the way is still there and still empty.
    EXPECT_EQ(read_text(base), "");
}

struct SchemaCase {
    std::string version;
    bool warns;
};

TEST_F(StorageCache, SchemaVersionWarnings) {
    // Only the part before the second dot counts: 0.11.3 shares "0.11" with the expected 0.11.0
    // and passes silently, while 0.10.0 and 1.0.0 differ. An empty version also warns, with
    // nothing between "found " and the comma.
    const std::vector<SchemaCase> cases = {
        {"0.11.0", false}, {"0.11.3", false}, {"0.10.0", true}, {"1.0.0", true}, {"", true},
    };
    for (const SchemaCase& test_case : cases) {
        // A new root has a new key, so a case never loads the document of an earlier one.
        TempDir root;
        const fs::path target = bucket(root.path()) / "snapshot.json";
        fs::create_directories(target.parent_path());
        std::ofstream(target) << snapshot_json(test_case.version);

        ::testing::internal::CaptureStderr();
        auto loaded = load_snapshot(root.path());
        const std::string messages = ::testing::internal::GetCapturedStderr();
        // Another version is no error: the snapshot is returned in the warning cases too.
        ASSERT_TRUE(loaded.ok()) << test_case.version;
        const std::string warning = "[corvane][warn] Snapshot schema version mismatch: found " + test_case.version +
                                    ", expected 0.11.0. Consider re-running `corvane`.\n";
        EXPECT_EQ(messages, test_case.warns ? warning : "") << test_case.version;
    }
}

TEST_F(StorageCache, CorruptSnapshotIsInvalidDataAndReleasesTheLock) {
    TempDir root;
    const fs::path target = bucket(root.path()) / "snapshot.json";
    fs::create_directories(target.parent_path());
    std::ofstream(target) << "{\"metadata\": [";
    auto loaded = load_snapshot(root.path());
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().kind, ErrorKind::InvalidData);
    EXPECT_NE(loaded.error().message.find(" at line 1 column"), std::string::npos) << loaded.error().message;
    EXPECT_TRUE(lock_project_cache(root.path()).ok());
}

TEST_F(StorageCache, CacheDirWithParentComponentRefusesTheLoad) {
    TempDir root;
    // The directory has to exist for the system to resolve "sub/..", which lets the test write its
    // snapshot through that path.
    fs::create_directories(cache_.path() / "sub");
    env_.set("CORV_CACHE_DIR", (cache_.path() / "sub" / "..").string());
    // Building the path still works with "..", and a valid snapshot is waiting there. It is the
    // load that refuses, because of how the path is spelled and not because of where it leads.
    const fs::path target = project_cache_dir(root.path()) / "snapshot.json";
    fs::create_directories(target.parent_path());
    std::ofstream(target) << snapshot_json("0.11.0");
    auto loaded = load_snapshot(root.path());
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().message, "path contains '..' component");
}

TEST_F(StorageCache, FindSnapshotRootClimbsToTheRepositoryWithCorvane) {
    TempDir repo;
    repo.write(".corvane/config.toml", "");
    repo.write("src/deep/a.ts", "");
    // The result is the canonical root, so a temporary directory reached through a link still
    // compares equal.
    EXPECT_EQ(find_snapshot_root(repo.path() / "src" / "deep"), fs::canonical(repo.path()));
    // A start directory that does not exist gives no root, even though its parent carries
    // .corvane.
    EXPECT_EQ(find_snapshot_root(repo.path() / "missing"), std::nullopt);
}

TEST_F(StorageCache, FindSnapshotRootNeverClimbsAboveARepository) {
    TempDir outer;
    fs::create_directories(outer.path() / ".git");
    fs::create_directories(outer.path() / "inner" / ".git");
    fs::create_directories(outer.path() / "inner" / "src");
    fs::create_directories(outer.path() / "src");
    // The outer project has no .corvane. What marks it is this cached snapshot under a scan id
    // directory, filed by the canonical root.
    const fs::path cached = project_cache_dir(fs::canonical(outer.path())) / "main@abc" / "snapshot.json";
    fs::create_directories(cached.parent_path());
    // An empty object is enough, as the search only has to find the snapshot.
    std::ofstream(cached) << "{}";
    // The outer project's snapshot does not answer for the fresh repository inside it.
    EXPECT_EQ(find_snapshot_root(outer.path() / "inner" / "src"), std::nullopt);
    // From a folder without a repository of its own the same snapshot is found, so it was the
    // inner .git that ended the climb above.
    EXPECT_EQ(find_snapshot_root(outer.path() / "src"), fs::canonical(outer.path()));
    // The repository's own checks come first.
    fs::create_directories(outer.path() / "inner" / ".corvane");
    // .git and .corvane now lie in the same directory: .corvane is looked at before .git can stop
    // the search.
    EXPECT_EQ(find_snapshot_root(outer.path() / "inner" / "src"), fs::canonical(outer.path() / "inner"));
}

TEST_F(StorageCache, FindSnapshotRootIgnoresDanglingLinks) {
    TempDir top;
    // The real marker is at the top, two levels above "repo", so the climb has to get past "mid"
    // to reach it.
    fs::create_directories(top.path() / ".corvane");
    fs::create_directories(top.path() / "mid" / "repo" / "src");
    // Neither link marks its directory: the climb passes "mid" as if it held
    // nothing, so its dangling ".git" does not end it.
    fs::create_symlink(top.path() / "gone", top.path() / "mid" / ".corvane");
    // Taken as a real .git, this link would end the climb at "mid" and give no root.
    fs::create_symlink(top.path() / "gone", top.path() / "mid" / ".git");
    EXPECT_EQ(find_snapshot_root(top.path() / "mid" / "repo" / "src"), fs::canonical(top.path()));
    // A link to a real directory counts.
    fs::create_directories(top.path() / "gone");
    // Creating "gone" brings both links to life at once. "mid" now has a real .corvane and answers
    // before the top is reached.
    EXPECT_EQ(find_snapshot_root(top.path() / "mid" / "repo" / "src"), fs::canonical(top.path() / "mid"));
}

TEST(StorageSchemaLine, MajorMinorIsTheTextBeforeTheSecondDot) {
    EXPECT_EQ(schema_major_minor("0.11.0"), "0.11");
    // With fewer than two dots there is nothing to cut, so the text comes back whole.
    EXPECT_EQ(schema_major_minor("0.11"), "0.11");
    EXPECT_EQ(schema_major_minor("1"), "1");
    // Parts after the third change nothing: the cut is at the second dot, not at the last.
    EXPECT_EQ(schema_major_minor("0.11.0.7"), "0.11");
}

}  // namespace
}  // namespace corv::snapshot
