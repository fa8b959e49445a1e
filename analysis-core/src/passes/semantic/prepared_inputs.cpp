/*
 * Holds makers to a fixed lead over one taker; one mutex guards the shared counters, and waiters
 * are notified after it is released.
 */
#include "passes/semantic/prepared_inputs.h"

#include <algorithm>

namespace corv::analyzer::semantic {

PreparedWindow::PreparedWindow(std::size_t count, std::size_t ahead) : made_(count, 0), wanted_(count + 1), ahead_(ahead) {}

bool PreparedWindow::wait_for_room(std::size_t index) {
    std::unique_lock lock(mutex_);
    // With a lead of 4 and nothing taken, items 0 to 3 pass and item 4 waits.
    room_.wait(lock, [&] { return ended_ || index < taken_ + ahead_; });
    return !ended_;
}

void PreparedWindow::made(std::size_t index) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        // Items finish in any order: if 1 is done before 0, the count stays 0, then jumps to 2.
        made_[index] = 1;
        while (made_before_ < made_.size() && made_[made_before_] != 0) ++made_before_;
        wake = made_before_ >= wanted_;
    }
    if (wake) ready_.notify_one();
}

std::size_t PreparedWindow::wait_made(std::size_t from) {
    std::unique_lock lock(mutex_);
    // A quarter of the window: the makers stay busy meanwhile.
    wanted_ = std::min(made_.size(), from + std::max<std::size_t>(1, ahead_ / 4));
    ready_.wait(lock, [&] { return made_before_ >= wanted_ || ended_; });
    // Above any reachable count, so made() sends no wake-up while nobody waits.
    wanted_ = made_.size() + 1;
    return std::max(from, made_before_);
}

void PreparedWindow::taken(std::size_t end) {
    {
        std::lock_guard lock(mutex_);
        taken_ = end;
    }
    room_.notify_all();
}

void PreparedWindow::end() {
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    room_.notify_all();
    ready_.notify_all();
}

}  // namespace corv::analyzer::semantic
