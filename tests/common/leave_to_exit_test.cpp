#include "common/memory/leave_to_exit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct CountsDestruction {
    int* destroyed;
    bool moved_from = false;
    explicit CountsDestruction(int* counter) : destroyed(counter) {}
    CountsDestruction(CountsDestruction&& other) noexcept : destroyed(other.destroyed) { other.moved_from = true; }
    ~CountsDestruction() {
        if (!moved_from) ++*destroyed;
    }
};

// One test: enabling is for the rest of the process.
TEST(LeaveToExit, FreesAtOnceUntilEnabledThenKeepsUntilTheProcessEnds) {
    int destroyed = 0;
    corv::memory::leave_to_exit(CountsDestruction(&destroyed));
    EXPECT_EQ(destroyed, 1);

    corv::memory::enable_leave_to_exit();
    std::vector<CountsDestruction> values;
    values.emplace_back(&destroyed);
    values.emplace_back(&destroyed);
    corv::memory::leave_to_exit(std::move(values));
    corv::memory::leave_to_exit(CountsDestruction(&destroyed));
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
