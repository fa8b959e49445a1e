// Starting and stopping the workspace watcher: one watcher however often
// startup runs, none when disabled or when the root cannot be watched.
#include <gtest/gtest.h>

#include "language-server/src/watcher/file_watcher.h"
#include "tests/support/temp_dir.h"

namespace corv::lsp::watcher {
namespace {

class FileWatcherStart : public ::testing::Test {
protected:
    // Progress messages are thrown away, and the spawner only counts the loop it is given without
    // running it, so no watcher thread exists in these tests.
    void start(const std::filesystem::path& root, backend::WatcherConfig config = {}) {
        start_file_watcher(backend_, root, config, [](std::string_view, std::string) {},
                           [this](std::function<void()>) { ++spawned_; });
    }
    backend::WatcherHandle stored() { return **backend_.watcher_task.read(); }

    corv::testing::TempDir dir_;
    backend::Backend backend_{dir_.path()};
    int spawned_ = 0;
};

TEST_F(FileWatcherStart, ASecondStartLeavesTheFirstWatcher) {
    start(dir_.path());
    // A copy of the handle is kept, because stopping empties the backend's slot and the flag could
    // not be looked at through it afterwards.
    const backend::WatcherHandle first = stored();
    ASSERT_TRUE(first);
    start(dir_.path());
    EXPECT_EQ(spawned_, 1);
    EXPECT_EQ(stored(), first);

    stop_file_watcher(backend_);
    // Stopping does two things: it raises the flag the running loop watches and it clears the
    // slot, so that a later start is possible.
    EXPECT_TRUE(first->raised());
    EXPECT_FALSE(stored());
}

TEST_F(FileWatcherStart, DisabledOrUnwatchableStartsNothing) {
    backend::WatcherConfig disabled;
    disabled.enabled = false;
    start(dir_.path(), disabled);
    // Enabled this time, but the root does not exist, so nothing may be spawned or stored.
    start(dir_.path() / "missing");
    EXPECT_EQ(spawned_, 0);
    EXPECT_FALSE(stored());
}

}  // namespace
}  // namespace corv::lsp::watcher
