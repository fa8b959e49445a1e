/*
 * Hands out indexes from one shared atomic counter to a group of workers, so that a slow item
 * holds up one thread and not the rest. Stops and exceptions both lower a shared lowest-stop
 * index, which the workers compare with each index they draw. After the group has ended, the
 * exception of the lowest index is rethrown, unless a task below it had already ended the run.
 */
#include "common/concurrency/indexed_tasks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

#include "common/concurrency/parked_threads.h"

namespace corv::concurrency {

// Asked once: each ask reads the kernel's list of online processors anew,
// and a run asks for every pass it spreads.
std::size_t default_worker_count() {
    // hardware_concurrency() may answer 0 when the count is unknown, hence the floor of 1.
    static const std::size_t count = std::max<std::size_t>(1, std::thread::hardware_concurrency());
    return count;
}

void run_indexed_tasks(std::size_t count, std::size_t threads, const std::function<bool(std::size_t)>& task,
                       FileTable table) {
    if (threads == 0) threads = default_worker_count();
    threads = std::min(threads, count);
    // Also taken for a count of 0 or 1. Exceptions leave directly from here, and the table choice
    // plays no part.
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!task(i)) return;
        }
        return;
    }

    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> first_stop{none};
    std::mutex failure_mutex;
    std::size_t failure_index = none;
    std::exception_ptr failure;

    auto lower_stop = [&](std::size_t index) {
        std::size_t seen = first_stop.load();
        // A failed exchange reloads `seen`, so the loop ends once the index is stored or a lower
        // one is found there.
        while (index < seen && !first_stop.compare_exchange_weak(seen, index)) {
        }
    };
    auto worker = [&] {
        for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            // Items below the stop must still run, since one of them may stop the run earlier
            // still.
            if (i > first_stop.load()) continue;
            try {
                if (!task(i)) lower_stop(i);
            } catch (...) {
                std::lock_guard lock(failure_mutex);
                if (i < failure_index) {
                    failure_index = i;
                    failure = std::current_exception();
                }
                lower_stop(i);
            }
        }
    };

    WorkerGroup(threads, worker, table).wait();
    // If item 3 answers false and item 5 throws, the stop is 3 and the exception is dropped, as a
    // run in order would never have reached item 5. If item 3 itself throws, both indexes are 3
    // and it is rethrown.
    if (failure && failure_index <= first_stop.load()) std::rethrow_exception(failure);
}

}  // namespace corv::concurrency
