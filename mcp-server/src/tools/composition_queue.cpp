/*
 * Runs compositions one at a time per project on background threads, while the caller waits for
 * the answer until its deadline. compose_within queues a job and waits on the Pending it shares
 * with that job; the project's thread fills in the answer, or skips the job if the caller has
 * given up. A composition already running is not interrupted, so what it uses must outlive the
 * call.
 */
#include "mcp-server/src/tools/composition_queue.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace corv::mcp {

namespace {

// What the caller and its composition share.
struct Pending {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<ToolAnswer> answer;
    bool abandoned = false;
};

struct Job {
    std::shared_ptr<Pending> pending;
    std::function<ToolAnswer()> compose;
};

class Queues {
public:
    void submit(const std::string& project, Job job) {
        std::lock_guard lock(mutex_);
        // An entry in the map means a thread is draining it, so only a newly added entry starts
        // one.
        auto [queue, added] = queues_.try_emplace(project);
        queue->second.push_back(std::move(job));
        // A project's queue has one thread while it holds work.
        if (added) std::thread([this, project] { drain(project); }).detach();
    }

private:
    void drain(const std::string& project) {
        while (true) {
            Job job;
            {
                std::lock_guard lock(mutex_);
                auto queue = queues_.find(project);
                if (queue->second.empty()) {
                    // Erasing under the same lock as the empty test leaves no gap where a
                    // submitted job would have a queue but no thread.
                    queues_.erase(queue);
                    return;
                }
                job = std::move(queue->second.front());
                queue->second.pop_front();
            }
            {
                std::lock_guard lock(job.pending->mutex);
                if (job.pending->abandoned) continue;
            }
            // Composed with no lock held, so other submits and a caller's timeout are not held up.
            ToolAnswer answer = job.compose();
            std::lock_guard lock(job.pending->mutex);
            job.pending->answer = std::move(answer);
            job.pending->answered.notify_all();
        }
    }

    std::mutex mutex_;
    std::map<std::string, std::deque<Job>> queues_;
};

// Never destroyed: a composition may still run while the process ends.
Queues& queues() {
    static Queues* const instance = new Queues;
    return *instance;
}

}  // namespace

std::optional<ToolAnswer> compose_within(const std::string& project, std::function<ToolAnswer()> compose,
                                          std::chrono::steady_clock::time_point deadline) {
    auto pending = std::make_shared<Pending>();
    queues().submit(project, Job{pending, std::move(compose)});
    std::unique_lock lock(pending->mutex);
    if (pending->answered.wait_until(lock, deadline, [&] { return pending->answer.has_value(); })) {
        return std::move(pending->answer);
    }
    // Set with the mutex still held: a job not yet begun is skipped, and a late answer goes
    // unread.
    pending->abandoned = true;
    return std::nullopt;
}

}  // namespace corv::mcp
