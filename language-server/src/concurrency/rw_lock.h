// A read-write lock that prefers writers: once a writer waits, readers that
// arrive later queue behind it, so a stream of requests cannot starve a
// reload (glibc's default rwlock, and std::shared_mutex on it, prefer
// readers). The price: a thread that asks for a second read access while
// holding one deadlocks as soon as a writer queues. No code may do that.
//
// Waits give up when the request's cancel flag is raised. The lock is our
// own rather than a pthread rwlock: a timed pthread wait (the only way to
// look at the flag) leaves the writer queue at every time-out, and a
// reader arriving in that gap passes the waiting writer.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>

#include "language-server/src/concurrency/cancel_flag.h"

namespace corv::lsp::concurrency {

class RwLock {
public:
    RwLock() = default;
    RwLock(const RwLock&) = delete;
    RwLock& operator=(const RwLock&) = delete;

    // False when `cancel` was raised before the access was granted.
    bool lock_shared(const CancelFlag* cancel = nullptr);
    bool lock(const CancelFlag* cancel = nullptr);
    void unlock();  // either kind

private:
    std::mutex state_;
    std::condition_variable changed_;
    std::size_t readers_ = 0;
    std::size_t waiting_writers_ = 0;
    bool writer_ = false;
};

// A value behind its own lock, reached only through a guard.
template <class T>
class Guarded {
public:
    explicit Guarded(T value = T()) : value_(std::move(value)) {}

    template <class Access>
    class Guard {
    public:
        Guard(RwLock& lock, Access& value) : lock_(&lock), value_(&value) {}
        Guard(Guard&& other) noexcept : lock_(std::exchange(other.lock_, nullptr)), value_(other.value_) {}
        Guard& operator=(Guard&&) = delete;
        ~Guard() {
            if (lock_) lock_->unlock();
        }
        Access& operator*() const { return *value_; }
        Access* operator->() const { return value_; }

    private:
        RwLock* lock_;
        Access* value_;
    };

    std::optional<Guard<const T>> read(const CancelFlag* cancel = nullptr) const {
        if (!lock_.lock_shared(cancel)) return std::nullopt;
        return Guard<const T>(lock_, value_);
    }
    std::optional<Guard<T>> write(const CancelFlag* cancel = nullptr) {
        if (!lock_.lock(cancel)) return std::nullopt;
        return Guard<T>(lock_, value_);
    }

private:
    mutable RwLock lock_;
    T value_;
};

}  // namespace corv::lsp::concurrency
