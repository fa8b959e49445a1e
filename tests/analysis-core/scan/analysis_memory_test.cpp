// The memory budget of the analysis: large files wait for their share, and
// the largest run alone when their cost exceeds the budget.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>

#include "scan/analysis_memory.h"

namespace corv::analyzer {
namespace {

using namespace std::chrono_literals;

// Checks how the budget hands out shares and how large analyses run on a lane of their own. A
// share is held for the lifetime of the returned object, so the scopes in these tests decide when
// memory is given back and who may go on.
constexpr std::uint64_t kLarge = 8 * 1024 * 1024;

TEST(AnalysisMemoryBudget, ACostOverTheBudgetWaitsForTheWholeOfItAndSmallFilesNeverWait) {
    // Half the estimate for kLarge makes that file cost more than the whole budget, so its share
    // must be cut down to the budget or it could never be granted.
    AnalysisMemoryBudget budget(estimated_analysis_bytes(kLarge) / 2);
    std::atomic<bool> second_started = false;
    std::thread second;
    {
        const AnalysisMemoryBudget::Share first = budget.take(kLarge);
        EXPECT_EQ(first.bytes(), estimated_analysis_bytes(kLarge) / 2);  // the whole budget
        EXPECT_EQ(budget.take(kBudgetedFileBytes - 1).bytes(), 0u);      // small: beside it at once
        second = std::thread([&] {
            // Exactly kBudgetedFileBytes is the smallest size that needs a share; one byte less
            // got 0 bytes above.
            const AnalysisMemoryBudget::Share share = budget.take(kBudgetedFileBytes);
            second_started = true;
        });
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(second_started);
    }
    // Joining has to wait until the scope has released the first share, or both threads would
    // block.
    second.join();
    EXPECT_TRUE(second_started);
}

TEST(AnalysisMemoryBudget, SharesThatFitTogetherAreHeldTogether) {
    AnalysisMemoryBudget budget(estimated_analysis_bytes(2 * kBudgetedFileBytes));
    const AnalysisMemoryBudget::Share first = budget.take(kBudgetedFileBytes);
    // Taken on the same thread as the first, so a share that did not fit would wait on one this
    // thread still holds.
    const AnalysisMemoryBudget::Share second = budget.take(kBudgetedFileBytes);
    EXPECT_EQ(first.bytes() + second.bytes(), estimated_analysis_bytes(2 * kBudgetedFileBytes));
}

TEST(AnalysisMemoryBudget, ALaneGivesBackWhatTheAnalysisGaveOrThrew) {
    // From kLaneFileBytes upwards the work runs on another thread; one byte less stays on the
    // caller's. An exception thrown in the lane is raised again in the caller.
    EXPECT_NE(analyse_within_budget(kLaneFileBytes, [] { return std::this_thread::get_id(); }),
              std::this_thread::get_id());
    EXPECT_EQ(analyse_within_budget(kLaneFileBytes - 1, [] { return std::this_thread::get_id(); }),
              std::this_thread::get_id());
    EXPECT_THROW(analyse_within_budget(kLaneFileBytes, []() -> int { throw std::bad_alloc(); }), std::bad_alloc);
}

}  // namespace
}  // namespace corv::analyzer
