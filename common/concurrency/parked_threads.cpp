#include "common/concurrency/parked_threads.h"

#include <pthread.h>

#include <csignal>
#include <thread>
#include <utility>
#include <vector>

namespace corv::concurrency {

namespace {

class ParkedThreads {
public:
    static ParkedThreads& shared() {
        // Never destroyed: parked threads wait on it until the process ends.
        static ParkedThreads& threads = *new ParkedThreads;
        return threads;
    }

    // Runs `work` on a parked thread, or on a new one.
    void run(std::function<void()> work) {
        {
            const std::lock_guard lock(mutex_);
            if (!parked_.empty()) {
                Parked* parked = parked_.back();
                parked_.pop_back();
                parked->work = std::move(work);
                parked->wake.notify_one();
                return;
            }
        }
        start(std::move(work));
    }

private:
    struct Parked {
        std::condition_variable wake;
        std::function<void()> work;
    };

    void start(std::function<void()> first) {
        // Faults and aborts stay deliverable, so that a crash on a parked
        // thread is reported as one on any other thread.
        sigset_t asynchronous;
        sigset_t before;
        sigfillset(&asynchronous);
        for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) {
            sigdelset(&asynchronous, fault);
        }
        pthread_sigmask(SIG_BLOCK, &asynchronous, &before);
        try {
            std::thread([this, work = std::move(first)]() mutable { serve(std::move(work)); }).detach();
        } catch (...) {
            pthread_sigmask(SIG_SETMASK, &before, nullptr);
            throw;
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }

    void serve(std::function<void()> work) {
        Parked parked;
        while (true) {
            work();
            work = nullptr;
            std::unique_lock lock(mutex_);
            parked_.push_back(&parked);
            parked.wake.wait(lock, [&] { return static_cast<bool>(parked.work); });
            work = std::exchange(parked.work, nullptr);
        }
    }

    std::mutex mutex_;
    std::vector<Parked*> parked_;
};

}  // namespace

WorkerGroup::WorkerGroup(std::size_t count, std::function<void()> work) : work_(std::move(work)) {
    for (std::size_t started = 0; started < count; ++started) {
        {
            const std::lock_guard lock(mutex_);
            ++running_;
        }
        try {
            ParkedThreads::shared().run([this] {
                work_();
                one_ended();
            });
        } catch (...) {
            one_ended();
            if (started == 0) throw;
            return;
        }
    }
}

WorkerGroup::~WorkerGroup() { wait(); }

void WorkerGroup::wait() {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [&] { return running_ == 0; });
}

void WorkerGroup::one_ended() {
    // Notified under the lock: the group cannot end before the notification is done.
    const std::lock_guard lock(mutex_);
    if (--running_ == 0) ended_.notify_all();
}

}  // namespace corv::concurrency
