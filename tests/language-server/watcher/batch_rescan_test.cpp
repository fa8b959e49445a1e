// What a rescan keeps and which sub-projects it rescans.
#include <gtest/gtest.h>

#include "language-server/src/watcher/batch_rescan.h"

namespace corv::lsp::watcher {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

TEST(TouchedSubWorkspaces, OnlyThoseUnderAChangedPath) {
    const Paths subs = {"/ws/packages/a", "/ws/packages/ab", "/ws/packages/b"};
    EXPECT_EQ(touched_sub_workspaces(subs, "/ws", {{"/ws/packages/a/src/x.ts", "/ws/README.md"}, false}),
              Paths{"/ws/packages/a"});
    EXPECT_EQ(touched_sub_workspaces(subs, "/ws", {{"/ws/src/x.ts"}, false}), Paths{});
    EXPECT_EQ(touched_sub_workspaces(subs, "/ws", {{}, true}), subs) << "lost events touch every one";
}

TEST(RememberWatcherBaseline, TheSlotsSnapshotBecomesLastScan) {
    backend::Backend backend{std::nullopt};
    backend::SnapshotSlot slot;
    remember_watcher_baseline(backend, "/nowhere/ws", slot);
    EXPECT_TRUE((*backend.diff_baselines.read())->empty()) << "an empty slot records nothing";

    auto loaded = std::make_shared<snapshot::Snapshot>();
    loaded->metadata.git_scan_id = "main@abc";
    **slot.content.write() = backend::LoadedSnapshot{loaded, "/nowhere/ws"};
    remember_watcher_baseline(backend, "/nowhere/ws", slot);
    auto baselines = std::get<0>(backend::diff_baselines_for(backend, "/nowhere/ws", nullptr));
    auto record = *baselines->read();
    EXPECT_EQ(record->last_scan, loaded) << "shared, not copied";
    EXPECT_EQ(record->recent.at("snapshot:main@abc"), loaded);
    EXPECT_FALSE(record->last_query);
}

}  // namespace
}  // namespace corv::lsp::watcher
