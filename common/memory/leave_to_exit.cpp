#include "common/memory/leave_to_exit.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace corv::memory {

namespace {

std::atomic<bool> enabled{false};

struct Kept {
    std::mutex mutex;
    std::vector<std::shared_ptr<void>> values;
};

// Never destroyed: nothing of it runs at exit, and the values stay
// reachable from a global, so the leak checker does not report them.
Kept& kept() {
    static Kept* const instance = new Kept;
    return *instance;
}

}  // namespace

void enable_leave_to_exit() { enabled.store(true, std::memory_order_relaxed); }

namespace detail {

bool leave_to_exit_enabled() { return enabled.load(std::memory_order_relaxed); }

void keep_until_exit(std::shared_ptr<void> value) {
    Kept& store = kept();
    std::lock_guard lock(store.mutex);
    store.values.push_back(std::move(value));
}

}  // namespace detail

}  // namespace corv::memory
