// Threads that run submitted tasks in submission order. With a capacity,
// a submission that finds the queue full is refused at once (the caller
// answers "server busy"); without one the queue grows.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace corv::lsp::concurrency {

class TaskPool {
public:
    // `capacity` 0: unbounded.
    TaskPool(std::size_t threads, std::size_t capacity);
    // Runs what is queued, then joins.
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    bool try_submit(std::function<void()> task);
    // True when every task ended before `deadline`.
    bool wait_idle(std::chrono::steady_clock::time_point deadline);

private:
    void work();

    std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    std::size_t running_ = 0;
    std::size_t waiting_ = 0;  // threads asleep for want of a task
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace corv::lsp::concurrency
