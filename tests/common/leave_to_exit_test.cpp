/*
 * Watches, through destructors that write to the test's locals, what becomes of a value handed
 * over for disposal: destroyed at once before enabling, kept alive after it, and destroyed on
 * another thread when dropped beside. Enabling cannot be taken back within the process, so the
 * at-once reading has to come before the first call that enables it. Both tests enable it
 * themselves, so the second one does not need the first to have run.
 */
#include "common/memory/leave_to_exit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "common/memory/drop_beside.h"

namespace {

struct CountsDestruction {
    int* destroyed;
    bool moved_from = false;
    explicit CountsDestruction(int* counter) : destroyed(counter) {}
    CountsDestruction(CountsDestruction&& other) noexcept : destroyed(other.destroyed) { other.moved_from = true; }
    ~CountsDestruction() {
        // A moved-from shell counts nothing, so one value adds one to the counter however often it
        // is moved on its way into a call or within a growing vector.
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
    // Three more values were handed over since enabling, two of them inside the vector. The count
    // stays at the 1 of the first call; a destructor run for any of them would raise it.
    EXPECT_EQ(destroyed, 1);
}

struct NotesFreeingThread {
    std::atomic<std::thread::id>* freed_on;
    bool moved_from = false;
    explicit NotesFreeingThread(std::atomic<std::thread::id>* thread) : freed_on(thread) {}
    NotesFreeingThread(NotesFreeingThread&& other) noexcept : freed_on(other.freed_on) { other.moved_from = true; }
    ~NotesFreeingThread() {
        if (!moved_from) freed_on->store(std::this_thread::get_id());
    }
};

// After the test above: values are left to the exit by then, and a value
// dropped beside is freed all the same, on another thread.
TEST(DropBeside, FreesOnAnotherThreadWhenValuesAreLeftToTheExit) {
    corv::memory::enable_leave_to_exit();
    std::atomic<std::thread::id> freed_on{};
    corv::memory::drop_beside(NotesFreeingThread(&freed_on));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // A default-constructed id belongs to no thread and so means "not freed yet". The deadline
    // turns a value that is never freed into a failed check rather than an endless wait.
    while (freed_on.load() == std::thread::id() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(freed_on.load(), std::thread::id());
    EXPECT_NE(freed_on.load(), std::this_thread::get_id());
}

}  // namespace
