/*
 * Worker threads share one queue under one mutex, sleeping on `wake_` while it is empty; `idle_`
 * tells waiters that nothing is queued or running.
 */
#include "language-server/src/concurrency/task_pool.h"

namespace corv::lsp::concurrency {

TaskPool::TaskPool(std::size_t threads, std::size_t capacity) : capacity_(capacity) {
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

TaskPool::~TaskPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

bool TaskPool::try_submit(std::function<void()> task) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        // Counts queued tasks only; those already running take no room.
        if (capacity_ != 0 && queue_.size() >= capacity_) return false;
        queue_.push_back(std::move(task));
        // Busy threads take the task when they finish theirs: no wake-up call.
        wake = waiting_ > 0;
    }
    if (wake) wake_.notify_one();
    return true;
}

bool TaskPool::wait_idle(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return idle_.wait_until(lock, deadline, [this] { return queue_.empty() && running_ == 0; });
}

void TaskPool::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        while (!stopping_ && queue_.empty()) {
            ++waiting_;
            wake_.wait(lock);
            --waiting_;
        }
        // An empty queue here means stopping, so a worker leaves only after the queue is drained.
        if (queue_.empty()) return;
        std::function<void()> task = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        lock.unlock();
        task();
        // Destroys the task's captures without the mutex held, and before `running_` drops, so
        // they are gone once `wait_idle` reports true.
        task = nullptr;
        lock.lock();
        --running_;
        if (queue_.empty() && running_ == 0) idle_.notify_all();
    }
}

}  // namespace corv::lsp::concurrency
