#include "language-server/src/concurrency/rw_lock.h"

#include <chrono>

namespace corv::lsp::concurrency {

namespace {

// How often a waiter looks at its cancel flag.
constexpr std::chrono::milliseconds kCancelPoll{20};

bool cancelled(const CancelFlag* cancel) { return cancel && cancel->raised(); }

}  // namespace

bool RwLock::lock_shared(const CancelFlag* cancel) {
    std::unique_lock held(state_);
    while (true) {
        if (cancelled(cancel)) return false;
        if (!writer_ && waiting_writers_ == 0) break;
        changed_.wait_for(held, kCancelPoll);
    }
    ++readers_;
    return true;
}

bool RwLock::lock(const CancelFlag* cancel) {
    std::unique_lock held(state_);
    ++waiting_writers_;
    while (true) {
        if (cancelled(cancel)) {
            --waiting_writers_;
            changed_.notify_all();  // readers held back by this writer may go on
            return false;
        }
        if (!writer_ && readers_ == 0) break;
        changed_.wait_for(held, kCancelPoll);
    }
    --waiting_writers_;
    writer_ = true;
    return true;
}

void RwLock::unlock() {
    {
        std::lock_guard held(state_);
        // While a writer holds the lock no reader does, so the writer is the caller.
        if (writer_) {
            writer_ = false;
        } else {
            --readers_;
        }
    }
    changed_.notify_all();
}

}  // namespace corv::lsp::concurrency
