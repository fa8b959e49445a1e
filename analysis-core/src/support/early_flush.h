// Flushes to the disk what a long write has put into its file while the rest
// is still being written, so that the closing flush has only the tail left
// to wait for. On a disk whose flush costs in proportion to the data it has
// not yet made durable (a virtual disk whose host caches writes: some 1 ms a
// megabyte), a flush that starts only once a several-megabyte file is whole
// holds up its writer for all of it. The flushes here only come early: the
// writer's own closing flush is still what makes the file durable.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <memory>

#include "common/concurrency/parked_threads.h"

namespace corv::fs_utils {

// Used by the one thread that writes the file.
class EarlyFlush {
public:
    // For the file open at `fd`, which outlives this.
    explicit EarlyFlush(int fd) : fd_(fd) {}
    EarlyFlush(const EarlyFlush&) = delete;
    EarlyFlush& operator=(const EarlyFlush&) = delete;
    ~EarlyFlush() { wait(); }

    // The first `total` bytes of the file are written: their flush starts on
    // a thread of its own unless one is under way or too little is new.
    void written(off_t total);

    // Waits for a flush under way; the errno of the early flush that failed
    // (a failure a later flush of the same file may no longer tell), else 0.
    int wait();

private:
    const int fd_;
    off_t flushed_ = 0;  // what the last flush started for had written
    std::atomic<bool> flushing_{false};
    std::atomic<int> failure_{0};
    std::unique_ptr<concurrency::WorkerGroup> flush_;
};

}  // namespace corv::fs_utils
