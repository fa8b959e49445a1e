// The indexed task pool: every item runs once, a stopping item skips only the
// items after it, and an escaping exception reaches the caller.
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/concurrency/indexed_tasks.h"

namespace corv::concurrency {
namespace {

TEST(IndexedTasks, EveryItemRunsOnce) {
    for (std::size_t threads : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        std::vector<std::atomic<int>> runs(1000);
        run_indexed_tasks(runs.size(), threads, [&](std::size_t i) {
            ++runs[i];
            return true;
        });
        for (std::size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 1) << i << " on " << threads;
    }
}

TEST(IndexedTasks, NoItemsRunsNothing) {
    bool ran = false;
    run_indexed_tasks(0, 4, [&](std::size_t) { return ran = true; });
    EXPECT_FALSE(ran);
}

// Items before the stopping one still run, whichever thread reaches it first.
TEST(IndexedTasks, StopSkipsOnlyLaterItems) {
    for (std::size_t threads : {std::size_t{1}, std::size_t{8}}) {
        std::vector<std::atomic<int>> runs(500);
        run_indexed_tasks(runs.size(), threads, [&](std::size_t i) {
            ++runs[i];
            return i != 100;
        });
        for (std::size_t i = 0; i <= 100; ++i) ASSERT_EQ(runs[i].load(), 1) << i << " on " << threads;
        if (threads == 1) {
            for (std::size_t i = 101; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 0) << i;
        }
    }
}

TEST(IndexedTasks, LowestThrowingItemIsRethrown) {
    for (std::size_t threads : {std::size_t{1}, std::size_t{8}}) {
        try {
            run_indexed_tasks(400, threads, [](std::size_t i) {
                if (i == 50 || i == 300) throw std::runtime_error("item " + std::to_string(i));
                return true;
            });
            FAIL() << "no exception on " << threads;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "item 50");
        }
    }
}

}  // namespace
}  // namespace corv::concurrency
