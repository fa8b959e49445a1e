/*
 * Checks how a snapshot gets its name and how recent snapshots are kept as diff baselines under
 * those names. The name prefers the scan id, then the commit, then a fixed word. The recent map
 * and recent_order hold the same names, at most 32, and a full store drops the name at the front
 * of the order.
 */
#include <gtest/gtest.h>

#include <string>

#include "language-server/src/snapshot/diff_baselines.h"

namespace corv::lsp::snapshot_state {
namespace {

SharedSnapshot scan(std::optional<std::string> scan_id, std::optional<std::string> commit = std::nullopt) {
    auto made = std::make_shared<snapshot::Snapshot>();
    made->metadata.git_scan_id = std::move(scan_id);
    made->metadata.git_commit = std::move(commit);
    return made;
}

TEST(SnapshotMarker, ScanIdThenCommitThenCurrent) {
    EXPECT_EQ(snapshot_marker(*scan("s1", "c1")), "snapshot:s1");
    EXPECT_EQ(snapshot_marker(*scan(std::nullopt, "c1")), "snapshot:c1");
    EXPECT_EQ(snapshot_marker(*scan(std::nullopt)), "snapshot:current");
}

TEST(RememberDiffBaseline, ANewNameIsAppended) {
    DiffBaselines baselines;
    remember_diff_baseline(baselines, scan("a"));
    remember_diff_baseline(baselines, scan("b"));
    EXPECT_EQ(baselines.recent_order, (std::deque<std::string>{"snapshot:a", "snapshot:b"}));
    EXPECT_EQ(baselines.recent.size(), 2u);
    // Remembering a snapshot fills only the recent store; these two baselines stay unset.
    EXPECT_FALSE(baselines.last_scan);
    EXPECT_FALSE(baselines.last_query);
}

TEST(RememberDiffBaseline, TheSameNameIsReplacedInPlace) {
    DiffBaselines baselines;
    remember_diff_baseline(baselines, scan("a"));
    remember_diff_baseline(baselines, scan("b"));
    const SharedSnapshot newer = scan("a");
    remember_diff_baseline(baselines, newer);
    // Replacing keeps the old place in the order, so "snapshot:a" is still first in line for
    // eviction although its snapshot is the newest.
    EXPECT_EQ(baselines.recent_order, (std::deque<std::string>{"snapshot:a", "snapshot:b"}));
    EXPECT_EQ(baselines.recent.at("snapshot:a"), newer);
}

TEST(RememberDiffBaseline, TheThirtyThirdNameEvictsTheOldest) {
    DiffBaselines baselines;
    // Names s0 to s32 are 33 in all, so the last insertion drops s0 from both the order and the
    // map.
    for (int i = 0; i < 33; ++i) remember_diff_baseline(baselines, scan("s" + std::to_string(i)));
    ASSERT_EQ(baselines.recent_order.size(), 32u);
    EXPECT_EQ(baselines.recent_order.front(), "snapshot:s1");
    EXPECT_EQ(baselines.recent_order.back(), "snapshot:s32");
    EXPECT_EQ(baselines.recent.size(), 32u);
    EXPECT_FALSE(baselines.recent.contains("snapshot:s0"));
}

}  // namespace
}  // namespace corv::lsp::snapshot_state
