/*
 * Wraps a Boost.Asio thread pool whose owner joins it on destruction, so posted work runs to its
 * end first.
 */
#include "mcp-server/src/protocol/worker_pool.h"

#include <algorithm>
#include <thread>

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

namespace corv::mcp {

struct WorkerPool::Threads {
    // hardware_concurrency may return 0, hence the floor of one thread.
    boost::asio::thread_pool pool{std::max(1u, std::thread::hardware_concurrency())};
};

WorkerPool::WorkerPool() : threads_(std::make_unique<Threads>()) {}

WorkerPool::~WorkerPool() { threads_->pool.join(); }

void WorkerPool::post(std::function<void()> work) { boost::asio::post(threads_->pool, std::move(work)); }

}  // namespace corv::mcp
