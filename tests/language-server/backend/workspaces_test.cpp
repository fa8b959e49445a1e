// `corvane/workspaces`: the root first, then the sub-workspaces by root
// text, each with its slot's state and its snapshot file's age.
#include <gtest/gtest.h>

#include <fstream>

#include "language-server/src/backend/workspaces.h"
#include "snapshot/cache_layout.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::lsp::backend {
namespace {

namespace fs = std::filesystem;

TEST(Workspaces, RootFirstThenSubWorkspacesByRoot) {
    corv::testing::TempDir cache;
    // Points the cache at a temporary directory and must come before project_cache_dir is called,
    // or the snapshot file below would land in the cache of whoever runs the test.
    corv::testing::ScopedEnv env{"CORV_CACHE_DIR", cache.path().string()};
    corv::testing::TempDir dir;
    const fs::path root = fs::canonical(dir.path());
    // Gives pkg/a a snapshot file on disk while its slot stays empty, so the file's age and the
    // slot's state can be told apart. pkg/b gets a folder and no file.
    dir.write("pkg/a/.corvane/snapshot.json", "{}");
    fs::create_directories(root / "pkg/b");
    fs::create_directories(snapshot::project_cache_dir(root) / "main@abc");
    std::ofstream(snapshot::project_cache_dir(root) / "main@abc" / "snapshot.json") << "{}";

    Backend backend{root};
    auto loaded = std::make_shared<snapshot::Snapshot>();
    loaded->files.resize(2);
    // Given out of order on purpose: the entry is expected to list "json" before "ts". The
    // sub-workspaces are registered b first as well, and a must still be listed first.
    loaded->metadata.languages = {"ts", "json"};
    **backend.snapshot->content.write() = LoadedSnapshot{loaded, root};
    **backend.extras.write() = ExtraSlots{{extras_key(root / "pkg/b"), std::make_shared<SnapshotSlot>()},
                                          {extras_key(root / "pkg/a"), std::make_shared<SnapshotSlot>()}};

    concurrency::CancelFlag cancel;
    auto listed = list_workspaces(backend, cancel);
    ASSERT_TRUE(listed);
    // A reference into listed, which therefore has to outlive the checks below.
    const nlohmann::json& entries = (*listed)["workspaces"];
    ASSERT_EQ(entries.size(), 3u);
    // A snapshot kept only in a per-scan folder of the cache has no age.
    EXPECT_EQ(entries[0], (nlohmann::json{{"root", root.string()}, {"is_root", true}, {"has_snapshot", true},
                                          {"files", 2}, {"languages", {"json", "ts"}}, {"snapshot_age_seconds", nullptr}}));
    EXPECT_EQ(entries[1]["root"], (root / "pkg/a").string());
    EXPECT_EQ(entries[1]["has_snapshot"], false);
    EXPECT_EQ(entries[1]["files"], 0);
    EXPECT_EQ(entries[1]["languages"], nlohmann::json::array());
    // Only the kind of the value is checked, because the number of seconds depends on when the
    // test runs.
    EXPECT_TRUE(entries[1]["snapshot_age_seconds"].is_number_unsigned()) << "the file exists, the slot is empty";
    EXPECT_EQ(entries[2]["root"], (root / "pkg/b").string());
    EXPECT_EQ(entries[2]["snapshot_age_seconds"], nullptr);
}

TEST(Workspaces, ASnapshotDatedInTheFutureHasNoAge) {
    corv::testing::TempDir cache;
    corv::testing::ScopedEnv env{"CORV_CACHE_DIR", cache.path().string()};
    corv::testing::TempDir dir;
    const fs::path root = fs::canonical(dir.path());
    dir.write(".corvane/snapshot.json", "{}");
    // A full day ahead, so a slow run cannot catch up with the date. The age would be negative,
    // and null is expected instead of a negative or wrapped number.
    fs::last_write_time(root / ".corvane/snapshot.json", fs::file_time_type::clock::now() + std::chrono::hours(24));
    Backend backend{root};
    concurrency::CancelFlag cancel;
    auto listed = list_workspaces(backend, cancel);
    ASSERT_TRUE(listed);
    EXPECT_EQ((*listed)["workspaces"][0]["snapshot_age_seconds"], nullptr);
}

// The "workspaces" member is still there with an empty array, so a client can loop over it without
// a special case.
TEST(Workspaces, NoRootAndNoSubWorkspacesIsAnEmptyList) {
    Backend backend{std::nullopt};
    concurrency::CancelFlag cancel;
    EXPECT_EQ(*list_workspaces(backend, cancel), (nlohmann::json{{"workspaces", nlohmann::json::array()}}));
}

}  // namespace
}  // namespace corv::lsp::backend
