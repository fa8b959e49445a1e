#include "language-server/src/concurrency/rw_lock.h"

#include <cerrno>
#include <ctime>
#include <stdexcept>

namespace corv::lsp::concurrency {

namespace {

// How often a waiter looks at its cancel flag.
constexpr long kCancelPollNanos = 20'000'000;

timespec poll_deadline() {
    timespec at{};
    clock_gettime(CLOCK_REALTIME, &at);
    at.tv_nsec += kCancelPollNanos;
    if (at.tv_nsec >= 1'000'000'000) {
        at.tv_nsec -= 1'000'000'000;
        ++at.tv_sec;
    }
    return at;
}

template <class Timed>
bool wait_for(const CancelFlag* cancel, Timed timed) {
    while (true) {
        if (cancel && cancel->raised()) return false;
        const timespec deadline = poll_deadline();
        const int rc = timed(&deadline);
        if (rc == 0) return true;
        if (rc != ETIMEDOUT) throw std::runtime_error("read-write lock wait failed");
    }
}

}  // namespace

RwLock::RwLock() {
    pthread_rwlockattr_t attributes;
    pthread_rwlockattr_init(&attributes);
    pthread_rwlockattr_setkind_np(&attributes, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
    pthread_rwlock_init(&lock_, &attributes);
    pthread_rwlockattr_destroy(&attributes);
}

RwLock::~RwLock() { pthread_rwlock_destroy(&lock_); }

bool RwLock::lock_shared(const CancelFlag* cancel) {
    return wait_for(cancel, [this](const timespec* at) { return pthread_rwlock_timedrdlock(&lock_, at); });
}

bool RwLock::lock(const CancelFlag* cancel) {
    return wait_for(cancel, [this](const timespec* at) { return pthread_rwlock_timedwrlock(&lock_, at); });
}

void RwLock::unlock() { pthread_rwlock_unlock(&lock_); }

}  // namespace corv::lsp::concurrency
