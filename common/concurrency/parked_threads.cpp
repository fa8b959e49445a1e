#include "common/concurrency/parked_threads.h"

#include <linux/close_range.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <thread>
#include <utility>
#include <vector>

namespace corv::concurrency {

namespace {

// A detached thread running `work`. Faults and aborts stay deliverable, so
// that a crash there is reported as one on any other thread; every other
// signal is blocked, to reach a thread that is there to take it.
void start_detached(std::function<void()> work) {
    sigset_t asynchronous;
    sigset_t before;
    sigfillset(&asynchronous);
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) {
        sigdelset(&asynchronous, fault);
    }
    pthread_sigmask(SIG_BLOCK, &asynchronous, &before);
    try {
        std::thread(std::move(work)).detach();
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        throw;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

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
        start_detached([this, work = std::move(first)]() mutable { serve(std::move(work)); });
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

// The calling thread's own copy of the table, with every descriptor above the
// standard streams closed in the copy only: the thread holds no other file of
// the process open. Where that fails the thread stays on the shared table,
// which is slower and as right.
void unshare_file_table() { ::close_range(3, ~0U, CLOSE_RANGE_UNSHARE); }

// The calling thread's own copy of the process's credentials, the same in
// every field: each file opened holds a count on its opener's credentials,
// and threads that share one object contend for its count on every open and
// close. Setting the thread's keep-capabilities flag to the value it has
// makes that copy (the thread's alone: Linux keeps credentials per thread).
// Where it fails the thread keeps the shared object, which is slower and as
// right.
void own_credentials() {
    const int keep = ::prctl(PR_GET_KEEPCAPS, 0, 0, 0, 0);
    if (keep >= 0) ::prctl(PR_SET_KEEPCAPS, keep, 0, 0, 0);
}

}  // namespace

WorkerGroup::WorkerGroup(std::size_t count, std::function<void()> work, FileTable table) : work_(std::move(work)) {
    for (std::size_t started = 0; started < count; ++started) {
        {
            const std::lock_guard lock(mutex_);
            ++running_;
        }
        try {
            if (table == FileTable::own) {
                start_detached([this] {
                    unshare_file_table();
                    own_credentials();
                    work_();
                    one_ended();
                });
            } else {
                ParkedThreads::shared().run([this] {
                    work_();
                    one_ended();
                });
            }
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
