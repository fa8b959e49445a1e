// The threads that run tool bodies and the context-pack route, one per core,
// shared by every session of the process: the threads that read stdin or
// serve HTTP connections only hand work over, so they stay responsive while a
// scan runs.
#pragma once

#include <functional>
#include <memory>

namespace corv::mcp {

class WorkerPool {
public:
    WorkerPool();
    ~WorkerPool();  // lets queued work finish
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void post(std::function<void()> work);

private:
    struct Threads;
    std::unique_ptr<Threads> threads_;
};

}  // namespace corv::mcp
