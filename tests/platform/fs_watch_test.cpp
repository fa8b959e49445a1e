// The recursive inotify watch and its debouncer: what each kind of change in
// a watched tree delivers, new and vanished directories, queue overflow, and
// how bursts settle into one batch. Every wait is bounded.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "platform/debounced_watch.h"
#include "platform/fs_watch.h"
#include "tests/support/temp_dir.h"

namespace corv::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Paths reported within `budget`, gathered until `wanted` are all in (or
// the budget runs out).
std::set<fs::path> gather(FsWatch& watch, const std::set<fs::path>& wanted, std::chrono::milliseconds budget = 5s) {
    std::set<fs::path> seen;
    const auto deadline = WatchClock::now() + budget;
    while (WatchClock::now() < deadline &&
           !std::includes(seen.begin(), seen.end(), wanted.begin(), wanted.end())) {
        FsEvents events = watch.read(100);
        seen.insert(events.paths.begin(), events.paths.end());
    }
    return seen;
}

bool contains_all(const std::set<fs::path>& seen, const std::set<fs::path>& wanted) {
    return std::includes(seen.begin(), seen.end(), wanted.begin(), wanted.end());
}

struct WatchedTree {
    testing::TempDir dir;
    fs::path root = fs::canonical(dir.path());
    FsWatch watch;

    WatchedTree()
        : watch(FsWatch::create([](const fs::path& path) { return path.filename() != ".git"; }).value()) {
        dir.write("src/a.ts", "export const a = 1;\n");
        dir.write(".git/HEAD", "ref: refs/heads/main\n");
        EXPECT_TRUE(watch.add_tree(root).ok());
    }
};

TEST(FsWatch, WatchesEveryDirectoryTheFilterAdmits) {
    WatchedTree tree;
    EXPECT_EQ(tree.watch.watch_count(), 2u);  // the root and src, not .git
}

TEST(FsWatch, ReportsCreatedModifiedAndDeletedFiles) {
    WatchedTree tree;
    tree.dir.write("src/b.ts", "export const b = 2;\n");
    EXPECT_TRUE(contains_all(gather(tree.watch, {tree.root / "src/b.ts"}), {tree.root / "src/b.ts"}));

    tree.dir.write("src/a.ts", "export const a = 3;\n");
    EXPECT_TRUE(contains_all(gather(tree.watch, {tree.root / "src/a.ts"}), {tree.root / "src/a.ts"}));

    fs::remove(tree.root / "src/a.ts");
    EXPECT_TRUE(contains_all(gather(tree.watch, {tree.root / "src/a.ts"}), {tree.root / "src/a.ts"}));
}

TEST(FsWatch, ReportsBothPathsOfAMove) {
    WatchedTree tree;
    fs::rename(tree.root / "src/a.ts", tree.root / "src/renamed.ts");
    const std::set<fs::path> both = {tree.root / "src/a.ts", tree.root / "src/renamed.ts"};
    EXPECT_TRUE(contains_all(gather(tree.watch, both), both));
}

TEST(FsWatch, ReportsFilesOfANewDirectoryAndWatchesIt) {
    WatchedTree tree;
    testing::TempDir outside;
    outside.write("lib/inner/c.ts", "export const c = 1;\n");
    fs::rename(outside.path() / "lib", tree.root / "lib");  // moved in with its files
    EXPECT_TRUE(contains_all(gather(tree.watch, {tree.root / "lib/inner/c.ts"}), {tree.root / "lib/inner/c.ts"}));

    tree.dir.write("lib/inner/d.ts", "export const d = 1;\n");  // inside the adopted tree
    EXPECT_TRUE(contains_all(gather(tree.watch, {tree.root / "lib/inner/d.ts"}), {tree.root / "lib/inner/d.ts"}));
}

TEST(FsWatch, ReportsADirectoryMovedOutAsItsPathAndStopsWatchingIt) {
    WatchedTree tree;
    testing::TempDir outside;
    fs::rename(tree.root / "src", outside.path() / "src");
    EXPECT_TRUE(contains_all(gather(tree.watch, {tree.root / "src"}), {tree.root / "src"}));
    EXPECT_EQ(tree.watch.watch_count(), 1u);
}

TEST(FsWatch, IgnoresDirectoriesTheFilterRefuses) {
    WatchedTree tree;
    tree.dir.write(".git/index", "x");
    tree.dir.write("src/after.ts", "x");  // a change that does arrive, to end the wait
    const std::set<fs::path> seen = gather(tree.watch, {tree.root / "src/after.ts"});
    EXPECT_FALSE(seen.contains(tree.root / ".git/index"));
}

TEST(FsWatch, AMissingRootIsAnError) {
    FsWatch watch = FsWatch::create([](const fs::path&) { return true; }).value();
    EXPECT_FALSE(watch.add_tree("/nonexistent/corv-watch-root").ok());
}

TEST(FsWatch, QueueOverflowIsAnErrorWithLostEvents) {
    WatchedTree tree;
    // More events than the kernel queues (16384 by default) before any read.
    std::ifstream limit_file("/proc/sys/fs/inotify/max_queued_events");
    long limit = 16384;
    limit_file >> limit;
    if (limit > 200000) GTEST_SKIP() << "queue limit too high to overflow quickly";
    // Each new file queues a creation and a close (identical events in a row
    // would be merged).
    for (long i = 0; i <= limit / 2 + 1; ++i) {
        const fs::path file = tree.root / "src" / ("f" + std::to_string(i));
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    bool lost = false;
    const auto deadline = WatchClock::now() + 5s;
    while (!lost && WatchClock::now() < deadline) {
        FsEvents events = tree.watch.read(100);
        lost = events.lost_events && !events.errors.empty();
    }
    EXPECT_TRUE(lost);
}

TEST(Debouncer, APathSettlesOnlyAfterAQuietInterval) {
    Debouncer debouncer(500ms);
    const WatchClock::time_point start{};
    debouncer.note("/r/a", start);
    debouncer.note("/r/a", start + 400ms);  // a burst keeps it pending
    debouncer.note("/r/b", start + 100ms);
    EXPECT_EQ(debouncer.take_settled(start + 600ms), std::vector<fs::path>{"/r/b"});
    EXPECT_TRUE(debouncer.take_settled(start + 850ms).empty());
    EXPECT_EQ(debouncer.take_settled(start + 900ms), std::vector<fs::path>{"/r/a"});
    EXPECT_TRUE(debouncer.take_settled(start + 5s).empty());
}

TEST(DebouncedWatch, ABurstOfWritesArrivesOncePerPath) {
    WatchedTree tree;
    DebouncedWatch debounced(std::move(tree.watch), 200ms);
    for (int i = 0; i < 5; ++i) {
        tree.dir.write("src/a.ts", "export const a = " + std::to_string(i) + ";\n");
        tree.dir.write("src/b.ts", "export const b = " + std::to_string(i) + ";\n");
    }
    // Paths settled at one check come as one batch; on a busy machine one
    // write can outlast a check, so the two paths may settle one check apart.
    // Either way each path arrives once, however often it was written.
    std::vector<fs::path> delivered;
    while (std::optional<WatchBatch> batch = debounced.receive(delivered.empty() ? 5000ms : 600ms)) {
        delivered.insert(delivered.end(), batch->paths.begin(), batch->paths.end());
    }
    std::sort(delivered.begin(), delivered.end());
    EXPECT_EQ(delivered, (std::vector<fs::path>{tree.root / "src/a.ts", tree.root / "src/b.ts"}));
}

}  // namespace
}  // namespace corv::platform
