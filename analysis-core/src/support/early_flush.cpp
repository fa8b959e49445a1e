#include "support/early_flush.h"

#include <unistd.h>

#include <cerrno>

namespace corv::fs_utils {

namespace {

// A flush starts once this much is new since the last one began: smaller
// steps cost a flush each for little gain, larger ones leave more for the
// closing flush.
constexpr off_t kFlushStep = off_t{1} << 20;

}  // namespace

void EarlyFlush::written(off_t total) {
    if (failure_.load() != 0 || flushing_.load(std::memory_order_acquire) || total - flushed_ < kFlushStep) return;
    flush_.reset();  // the last flush has ended: its thread goes back to the pool
    flushed_ = total;
    flushing_.store(true);
    try {
        flush_ = std::make_unique<concurrency::WorkerGroup>(1, [this] {
            if (::fdatasync(fd_) != 0) failure_.store(errno);
            flushing_.store(false, std::memory_order_release);
        });
    } catch (...) {
        // Without a thread the closing flush does it all, as it would anyway.
        flushing_.store(false);
    }
}

int EarlyFlush::wait() {
    flush_.reset();
    return failure_.load();
}

}  // namespace corv::fs_utils
