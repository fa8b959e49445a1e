// The watcher loop with a scripted clock: one fixed window from a batch's
// first event, queued events taken before the clock is read, the relevance
// of each path, and the settings of `initialize` reaching the loop.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "language-server/src/backend/initialization_options.h"
#include "language-server/src/watcher/watcher_loop.h"
#include "tests/language-server/watcher/scripted_events.h"

namespace corv::lsp::watcher {
namespace {

using ms = std::chrono::milliseconds;
using Script = std::deque<std::pair<ms, std::string>>;

// The batches the loop hands to the rescan, each as its relevant paths.
std::vector<std::vector<std::string>> rescans(const WatcherSettings& settings, Script script, ms scan_time = ms(0)) {
    // Declared before the event source, which keeps a reference to it and raises it when the
    // script has run out. That is what ends the loop below.
    concurrency::CancelFlag stop;
    ScriptedEvents events(std::move(script), stop);
    std::vector<std::vector<std::string>> batches;
    run_watcher_loop(events, settings, stop, [&](const Batch& batch) {
        std::vector<std::string> paths;
        for (const auto& path : batch.paths) paths.push_back(path.string());
        // Lost events carry no path, so a marker is added to make them visible in the comparison.
        // It comes after the real paths.
        if (batch.lost_events) paths.push_back("<overflow>");
        batches.push_back(paths);
        // Moves the scripted clock as a rescan of that length would, so events falling due
        // meanwhile are already waiting when the loop reads again.
        events.advance(scan_time);
    });
    return batches;
}

// No patterns, so each plain path under /ws is relevant, and a window of 300 ms.
WatcherSettings defaults() { return {{"/ws", {}, {}}, ms(300)}; }

TEST(WatcherLoop, TenEventsInOneWindowAreOneBatch) {
    Script script;
    // The events fall between 1000 and 1180 ms, all before the deadline of 1300.
    for (int i = 0; i < 10; ++i) script.emplace_back(ms(1000 + 20 * i), "/ws/f" + std::to_string(i) + ".ts");
    const auto batches = rescans(defaults(), script);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].size(), 10u);
}

TEST(WatcherLoop, TheWindowIsFixedAtTheFirstEvent) {
    // Deadline 1300: an event at 1290 joins, one at 1310 starts a second batch.
    const auto batches = rescans(defaults(), {{ms(1000), "/ws/a.ts"}, {ms(1290), "/ws/b.ts"}, {ms(1310), "/ws/c.ts"}});
    EXPECT_EQ(batches, (std::vector<std::vector<std::string>>{{"/ws/a.ts", "/ws/b.ts"}, {"/ws/c.ts"}}));
}

TEST(WatcherLoop, EventsDuringARescanWaitAndFormTheNextBatch) {
    // The first window closes at 1300 and the rescan lasts until 2300. By then b.ts and c.ts are
    // both due, so they are read together, though they came during the scan.
    const auto batches = rescans(defaults(), {{ms(1000), "/ws/a.ts"}, {ms(1400), "/ws/b.ts"}, {ms(1500), "/ws/c.ts"}},
                                 ms(1000));
    EXPECT_EQ(batches, (std::vector<std::vector<std::string>>{{"/ws/a.ts"}, {"/ws/b.ts", "/ws/c.ts"}}));
}

TEST(WatcherLoop, AZeroDebounceStillMergesWhatIsQueued) {
    WatcherSettings settings = defaults();
    settings.debounce = ms(0);
    // The two events at 1000 arrive in one read and form a batch even with no window. The one at
    // 1001 is not yet due at that point and comes separately.
    const auto batches = rescans(settings, {{ms(1000), "/ws/a.ts"}, {ms(1000), "/ws/b.ts"}, {ms(1001), "/ws/c.ts"}});
    EXPECT_EQ(batches, (std::vector<std::vector<std::string>>{{"/ws/a.ts", "/ws/b.ts"}, {"/ws/c.ts"}}));
}

TEST(WatcherLoop, AHugeDebounceIsClampedToAnHour) {
    WatcherSettings settings = defaults();
    // Far too many milliseconds to add to a clock that counts in finer units without overflowing,
    // so the loop has to clamp before it computes a deadline.
    settings.debounce = ms(std::numeric_limits<std::int64_t>::max() / 2);
    // With the window opened at 0 the clamped deadline is kMaxDebounce itself: one millisecond
    // before it still joins and one after it does not.
    const auto batches = rescans(settings, {{ms(0), "/ws/a.ts"}, {kMaxDebounce - ms(1), "/ws/b.ts"},
                                            {kMaxDebounce + ms(1), "/ws/c.ts"}});
    EXPECT_EQ(batches, (std::vector<std::vector<std::string>>{{"/ws/a.ts", "/ws/b.ts"}, {"/ws/c.ts"}}));
}

TEST(WatcherLoop, AnIrrelevantBatchIsDroppedAndAnOverflowCounts) {
    const WatcherSettings settings{{"/ws", {}, {"node_modules"}}, ms(300)};
    // Three windows open. The first holds only an excluded path and reaches no rescan. The second
    // is kept for the lost events, without its excluded path. The third is opened by an excluded
    // path, yet still delivers the relevant one that follows.
    const auto batches = rescans(settings, {{ms(1000), "/ws/node_modules/x/i.js"},
                                            {ms(2000), "/ws/node_modules/y/i.js"}, {ms(2001), "<overflow>"},
                                            {ms(3000), "/ws/node_modules/z/i.js"}, {ms(3001), "/ws/src/a.ts"}});
    EXPECT_EQ(batches, (std::vector<std::vector<std::string>>{{"<overflow>"}, {"/ws/src/a.ts"}}));
}

// From the initialization options to the loop's behaviour.
struct SettingsCase {
    std::string name;
    nlohmann::json options;
    Script script;
    // How many times the loop is expected to call the rescan. Batches left without a relevant path
    // are not counted.
    std::size_t batches;
};

class SettingsReachTheLoop : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsReachTheLoop, Batches) {
    const SettingsCase& c = GetParam();
    // Goes through the real option reader, so a misread key shows up as a wrong number of batches
    // and not only as a wrong field.
    const backend::WatcherConfig config = backend::read_initialization_options(c.options).watcher;
    const WatcherSettings settings{{"/ws", config.include_patterns, config.exclude_patterns}, config.debounce};
    EXPECT_EQ(rescans(settings, c.script).size(), c.batches) << c.options.dump();
}

// The saves are 200 ms apart: inside the default window, so one batch, but beyond a window of 100
// ms, so two. One path ends in .ts under src and the other does neither, which lets a pattern
// remove exactly one.
const Script kTwoSaves = {{ms(1000), "/ws/src/a.ts"}, {ms(1200), "/ws/README.md"}};

// The filter rows use the 100 ms window so that each save stands alone: including ".ts" removes
// the README's batch, and excluding "src" removes the other. The empty exclude removes both,
// leaving 0. The u in 100u makes nlohmann store an unsigned number, as it does when parsing 100
// from a client's text, where a plain int would be stored as signed.
INSTANTIATE_TEST_SUITE_P(
    Options, SettingsReachTheLoop,
    ::testing::Values(SettingsCase{"defaults_one_window", nlohmann::json::object(), kTwoSaves, 1},
                      SettingsCase{"short_debounce_two_windows", {{"corvane", {{"watcher", {{"debounceMs", 100u}}}}}},
                                   kTwoSaves, 2},
                      SettingsCase{"flat_debounce_key", {{"corvane.watcher.debounceMs", 100u}}, kTwoSaves, 2},
                      SettingsCase{"include_ts_only",
                                   {{"corvane", {{"watcher", {{"debounceMs", 100u}, {"includePatterns", {".ts"}}}}}}},
                                   kTwoSaves, 1},
                      SettingsCase{"exclude_src",
                                   {{"corvane", {{"watcher", {{"debounceMs", 100u}, {"excludePatterns", {"src"}}}}}}},
                                   kTwoSaves, 1},
                      SettingsCase{"empty_exclude_pattern_drops_all",
                                   {{"corvane", {{"watcher", {{"excludePatterns", {""}}}}}}}, kTwoSaves, 0}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corv::lsp::watcher
