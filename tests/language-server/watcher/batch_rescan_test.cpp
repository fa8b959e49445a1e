// What a rescan keeps and which sub-projects it rescans.
#include <gtest/gtest.h>

#include "language-server/src/watcher/batch_rescan.h"

#include <nlohmann/json.hpp>

#include "language-server/src/snapshot/slot_load.h"

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::lsp::watcher {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

TEST(TouchedSubWorkspaces, OnlyThoseUnderAChangedPath) {
    // "/ws/packages/ab" begins with the text of "/ws/packages/a", so a plain string prefix test
    // would wrongly pick it for a change in a. The comparison has to respect whole path
    // components.
    const Paths subs = {"/ws/packages/a", "/ws/packages/ab", "/ws/packages/b"};
    // The README lies under the root but in no sub-project, so it adds nothing. The false after
    // the paths says that no events were lost.
    EXPECT_EQ(touched_sub_workspaces(subs, "/ws", {{"/ws/packages/a/src/x.ts", "/ws/README.md"}, false}),
              Paths{"/ws/packages/a"});
    EXPECT_EQ(touched_sub_workspaces(subs, "/ws", {{"/ws/src/x.ts"}, false}), Paths{});
    EXPECT_EQ(touched_sub_workspaces(subs, "/ws", {{}, true}), subs) << "lost events touch every one";
}

TEST(RememberWatcherBaseline, TheReplacedSnapshotBecomesLastScan) {
    backend::Backend backend{std::nullopt};
    remember_watcher_baseline(backend, "/nowhere/ws", nullptr);
    EXPECT_TRUE((*backend.diff_baselines.read())->empty()) << "an empty slot records nothing";

    auto loaded = std::make_shared<snapshot::Snapshot>();
    // This id becomes part of the key the snapshot is filed under: "main@abc" is looked up below
    // as "snapshot:main@abc".
    loaded->metadata.git_scan_id = "main@abc";
    remember_watcher_baseline(backend, "/nowhere/ws", loaded);
    auto baselines = std::get<0>(backend::diff_baselines_for(backend, "/nowhere/ws", nullptr));
    auto record = *baselines->read();
    // Compares the pointers, so an equal copy would fail here.
    EXPECT_EQ(record->last_scan, loaded) << "shared, not copied";
    EXPECT_EQ(record->recent.at("snapshot:main@abc"), loaded);
    // Recording a rescan fills last_scan and recent and must leave the query baseline alone.
    EXPECT_FALSE(record->last_query);
}

class RescanBatch : public ::testing::Test {
protected:
    // Runs one real rescan against the fixture's backend and returns the progress messages in the
    // order sent. The callback captures locals by reference, which holds because the messages are
    // collected before this method returns.
    std::vector<nlohmann::json> rescan(const fs::path& root) {
        std::vector<nlohmann::json> sent;
        const RescanContext context{backend_, root,
                                    [&](std::string_view method, std::string params) {
                                        EXPECT_EQ(method, "corvane/scanProgress");
                                        sent.push_back(nlohmann::json::parse(params));
                                    },
                                    stop_};
        // The batch names a.ts alone, whatever else the test has written under the root.
        rescan_batch(context, {{root / "a.ts"}, false});
        return sent;
    }

    // Order matters here: env_ takes its value from cache_ and backend_ its root from dir_, so
    // each must be declared after the one it uses. The cache has a directory of its own, outside
    // the tree being scanned.
    corv::testing::TempDir cache_;
    corv::testing::ScopedEnv env_{"CORV_CACHE_DIR", cache_.path().string()};
    corv::testing::TempDir dir_;
    backend::Backend backend_{dir_.path()};
    concurrency::CancelFlag stop_;
};

TEST_F(RescanBatch, ScanningComposingDoneAndTheBaseline) {
    dir_.write("a.ts", "export const a = 1;\n");
    auto first = rescan(dir_.path());
    ASSERT_EQ(first.size(), 3u);
    // The dump is compared as text, which works because nlohmann objects keep their keys sorted.
    EXPECT_EQ(first[0].dump(), R"({"files_processed":0,"phase":"scanning","total_files":0})");
    EXPECT_EQ(first[1]["phase"], "composing");
    EXPECT_EQ(first[2], (nlohmann::json{{"phase", "done"}, {"files_processed", 1}, {"total_files", 1}}));
    EXPECT_TRUE((*backend_.diff_baselines.read())->empty()) << "nothing was loaded before";

    // Taken before the second rescan, since that one swaps the slot's snapshot and this pointer is
    // what the baseline is compared with.
    const auto before = snapshot_state::current_snapshot(*backend_.snapshot);
    dir_.write("b.ts", "export const b = 1;\n");
    // The count is 2 although the batch mentions only a.ts: b.ts is picked up too, so the rescan
    // is not limited to the changed paths.
    EXPECT_EQ(rescan(dir_.path()).back()["files_processed"], 2);
    auto baselines = std::get<0>(backend::diff_baselines_for(backend_, dir_.path(), nullptr));
    EXPECT_EQ((*baselines->read())->last_scan, before) << "the snapshot the rescan replaced";
    EXPECT_NE(snapshot_state::current_snapshot(*backend_.snapshot), before);
}

TEST_F(RescanBatch, AFailedScanSaysSoAndKeepsTheSlot) {
    const auto sent = rescan(dir_.path() / "missing");
    // The scanning message goes out before the scan is tried, so a failure gives two messages and
    // never a composing or done one.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["phase"], "failed");
    EXPECT_EQ(sent[1]["files_processed"], 0);
    EXPECT_TRUE(sent[1]["message"].get<std::string>().starts_with("rescan failed: ")) << sent[1];
    // No snapshot was loaded before, and a failed scan must not put one there.
    EXPECT_FALSE(snapshot_state::current_snapshot(*backend_.snapshot));
}

TEST_F(RescanBatch, NothingIsSentOnceStopped) {
    dir_.write("a.ts", "export const a = 1;\n");
    // Raised before the rescan begins, so even the first scanning message is held back.
    stop_.raise();
    EXPECT_TRUE(rescan(dir_.path()).empty());
}

}  // namespace
}  // namespace corv::lsp::watcher
