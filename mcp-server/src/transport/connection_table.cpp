/*
 * Keeps one slot per connection under a single mutex and picks the longest idle one to close.
 * Handles are list iterators, so they stay valid while other connections come and go.
 */
#include "mcp-server/src/transport/connection_table.h"

namespace corv::mcp {

ConnectionTable::Handle ConnectionTable::add(std::function<void()> close) {
    std::lock_guard lock(mutex_);
    slots_.push_back(Slot{std::move(close)});
    return std::prev(slots_.end());
}

// The handle must come from this table and be removed once; afterwards it is invalid, also for
// `set_idle`.
void ConnectionTable::remove(Handle handle) {
    std::lock_guard lock(mutex_);
    slots_.erase(handle);
}

void ConnectionTable::set_idle(Handle handle, bool idle) {
    std::lock_guard lock(mutex_);
    handle->idle = idle;
    // The time is read only while the slot is idle, so it may go stale during a request.
    if (idle) handle->idle_since = std::chrono::steady_clock::now();
}

std::size_t ConnectionTable::size() const {
    std::lock_guard lock(mutex_);
    return slots_.size();
}

bool ConnectionTable::close_oldest_idle() {
    std::function<void()> close;
    {
        std::lock_guard lock(mutex_);
        Slot* oldest = nullptr;
        for (Slot& slot : slots_) {
            if (slot.idle && (!oldest || slot.idle_since < oldest->idle_since)) oldest = &slot;
        }
        if (!oldest) return false;
        // Not idle any more: a second call picks the next one.
        oldest->idle = false;
        // Copied under the lock because the slot may be removed once the lock is released. The
        // call is made outside it, since a callback that entered the table again would otherwise
        // deadlock on the mutex.
        close = oldest->close;
    }
    close();
    return true;
}

}  // namespace corv::mcp
