#include "common/memory/drop_beside.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace corv::memory::detail {

namespace {

// The values waiting to be freed and the thread that frees them, started
// with the first value. Never destroyed: the thread may still be freeing
// when the program ends.
class Dropper {
public:
    void add(std::shared_ptr<void> value) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(value));
        if (!started_) {
            started_ = true;
            std::thread([this] { run(); }).detach();
        }
        ready_.notify_one();
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ready_.wait(lock, [&] { return !queue_.empty(); });
            std::shared_ptr<void> value = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            value.reset();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::shared_ptr<void>> queue_;
    bool started_ = false;
};

Dropper& dropper() {
    static Dropper* const instance = new Dropper;
    return *instance;
}

}  // namespace

void free_beside(std::shared_ptr<void> value) { dropper().add(std::move(value)); }

}  // namespace corv::memory::detail
