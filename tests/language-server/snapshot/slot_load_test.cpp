// Filling a slot from the cache: success, a missing snapshot, a damaged
// one, and a load that must not put an older file back.
#include <gtest/gtest.h>

#include <fstream>

#include "language-server/src/snapshot/slot_load.h"
#include "snapshot/cache_layout.h"
#include "snapshot/snapshot_save.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::lsp::snapshot_state {
namespace {

namespace fs = std::filesystem;

// Member order matters here. cache_ must exist before env_ reads its path, and dir_ before root_.
// Destruction runs in reverse, so the variable is restored before the cache folder goes.
class SlotLoad : public ::testing::Test {
protected:
    // The commit marks which save a later load has read. Each save for root_ takes the place of
    // the one before. The assertion ends only this helper, not the test that called it.
    void save(const std::string& commit, std::vector<std::string> roots = {}) {
        snapshot::Snapshot made;
        made.metadata.git_commit = commit;
        made.metadata.roots = std::move(roots);
        ASSERT_TRUE(snapshot::save_snapshot(made, root_));
    }
    // Gives nullopt for an empty slot, and also for a snapshot without a commit, so the tests that
    // check the content save with one.
    std::optional<std::string> loaded_commit() {
        auto content = slot_.content.read();
        if (!**content) return std::nullopt;
        return (**content)->snapshot->metadata.git_commit;
    }

    corv::testing::TempDir cache_;
    corv::testing::ScopedEnv env_{"CORV_CACHE_DIR", cache_.path().string()};
    corv::testing::TempDir dir_;
    fs::path root_ = dir_.path();
    backend::SnapshotSlot slot_;
};

TEST_F(SlotLoad, ASavedSnapshotFillsTheSlotWithTheRootAsGiven) {
    save("c1");
    ASSERT_TRUE(load_snapshot_into_slot(slot_, root_));
    EXPECT_EQ(loaded_commit(), "c1");
    // The slot keeps the root exactly as the caller passed it.
    EXPECT_EQ((*slot_.content.read())->value().root, root_);
}

TEST_F(SlotLoad, NoSnapshotIsNotFoundAndKeepsWhatTheSlotHeld) {
    // Nothing has been saved yet, so the slot is still empty after the failure as well.
    auto missing = load_snapshot_into_slot(slot_, root_);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, SnapshotLoadErrorKind::not_found);
    EXPECT_EQ(missing.error().message,
              "Snapshot not found at " + (root_ / ".corvane").string() + ". Run `corv` to scan your project first.");
    EXPECT_FALSE(loaded_commit());

    save("c1");
    ASSERT_TRUE(load_snapshot_into_slot(slot_, root_));
    corv::testing::TempDir elsewhere;
    // A failed load leaves the slot's content alone, so the server can go on serving the previous
    // snapshot.
    EXPECT_FALSE(load_snapshot_into_slot(slot_, elsewhere.path()));
    EXPECT_EQ(loaded_commit(), "c1");
}

TEST_F(SlotLoad, ASnapshotMadeForAnotherFolderIsRefused) {
    save("c1", {root_.string()});
    ASSERT_TRUE(load_snapshot_into_slot(slot_, root_));
    // This save is stored for root_ but names a folder below it as its root. It has replaced c1 in
    // the cache, so the c1 seen at the end can only come from the slot.
    save("c2", {(root_ / "packages" / "a").string()});
    auto other = load_snapshot_into_slot(slot_, root_);
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error().kind, SnapshotLoadErrorKind::read_failure);
    EXPECT_NE(other.error().message.find("the snapshot was made for other roots: ["), std::string::npos)
        << other.error().message;
    EXPECT_EQ(loaded_commit(), "c1");
}

TEST_F(SlotLoad, ADamagedSnapshotIsAReadFailure) {
    // The broken file is placed in the project's cache folder. Damage there is a read_failure,
    // while a broken file shipped in the repository, tested next, counts as not_found.
    const fs::path cached = snapshot::project_cache_dir(root_) / "snapshot.json";
    fs::create_directories(cached.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(cached) << "{ not json";
    auto damaged = load_snapshot_into_slot(slot_, root_);
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.error().kind, SnapshotLoadErrorKind::read_failure);
    EXPECT_TRUE(damaged.error().message.starts_with("Error reading snapshot " + root_.string() + ": "))
        << damaged.error().message;
    EXPECT_FALSE(loaded_commit());
}

// A snapshot shipped in the repository that cannot be read is left in place
// as none: the refresh scans the folder and serves that.
TEST_F(SlotLoad, AnUnreadableShippedSnapshotIsNoneAndTheRefreshScans) {
    // Two ways to be unreadable: a file that is not JSON, and a directory standing where the file
    // should be.
    for (const bool directory : {false, true}) {
        corv::testing::TempDir project;
        const fs::path root = fs::canonical(project.path());
        project.write("a.ts", "export const unused = 1;\n");
        if (directory) {
            fs::create_directories(root / ".corvane" / "snapshot.json" / "inner");
        } else {
            project.write(".corvane/snapshot.json", "{ not json");
        }
        backend::SnapshotSlot slot;
        auto loaded = load_snapshot_into_slot(slot, root);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error().kind, SnapshotLoadErrorKind::not_found) << loaded.error().message;
        auto refreshed = refresh_snapshot_into_slot(slot, root, [](const std::string&) {});
        ASSERT_TRUE(refreshed) << refreshed.error().message;
        // The scan lists the one source file and nothing from `.corvane`.
        ASSERT_EQ((*refreshed)->files.size(), 1u);
        EXPECT_EQ((*refreshed)->files.front().path, "a.ts");
    }
}

TEST_F(SlotLoad, ALoadThatStartedEarlierNeverReplacesALaterOne) {
    save("c1");
    ASSERT_TRUE(load_snapshot_into_slot(slot_, root_));
    // A load that started after the next one has already swapped its file in.
    slot_.latest_swapped_load = slot_.loads_started + 2;
    save("c2");
    // The outdated load still reports success; it just leaves the newer content in place.
    ASSERT_TRUE(load_snapshot_into_slot(slot_, root_));
    EXPECT_EQ(loaded_commit(), "c1");
    // Once it is the latest to start, a load swaps again.
    slot_.loads_started = slot_.latest_swapped_load;
    ASSERT_TRUE(load_snapshot_into_slot(slot_, root_));
    EXPECT_EQ(loaded_commit(), "c2");
}

}  // namespace
}  // namespace corv::lsp::snapshot_state
