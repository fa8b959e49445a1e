#include "scan/analysis_memory.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <pthread.h>
#include <signal.h>
#include <string_view>
#include <system_error>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/memory/give_back.h"
#include "snapshot/analysis_bounds.h"

namespace corv::analyzer {

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

std::uint64_t configured_budget_bytes() {
    const char* value = std::getenv("CORV_MAX_ANALYSIS_MEMORY_MB");
    if (value != nullptr) {
        const std::string_view text(value);
        std::uint64_t megabytes = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), megabytes);
        if (error == std::errc() && end == text.data() + text.size() && megabytes > 0 &&
            megabytes <= UINT64_MAX / kMiB) {
            return megabytes * kMiB;
        }
    }
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0) return 1024 * kMiB;
    return static_cast<std::uint64_t>(pages) / 4 * static_cast<std::uint64_t>(page_size);
}

// Threads that each run one analysis at a time, handed over by a waiting
// caller. They live as long as the process and are never joined.
class Lanes {
public:
    explicit Lanes(std::size_t count) : free_(count) {}

    void run(const std::function<void()>& analysis) {
        Job job{&analysis, nullptr};
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return free_ > 0; });
        if (idle_ == 0 && !start_lane()) {
            // No thread to be had: the caller's own does the work.
            lock.unlock();
            analysis();
            return;
        }
        --free_;
        queue_.push_back(&job);
        work_.notify_one();
        done_.wait(lock, [&] { return job.done; });
        ++free_;
        lock.unlock();
        room_.notify_one();
        if (job.thrown) std::rethrow_exception(job.thrown);
    }

private:
    struct Job {
        const std::function<void()>* analysis;
        std::exception_ptr thrown;
        bool done = false;
    };

    // Called with the lock held; false when the thread cannot be started.
    bool start_lane() try {
        std::thread([this] {
            // Signals go to the threads that are there to take them.
            sigset_t all;
            sigfillset(&all);
            for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigdelset(&all, fault);
            pthread_sigmask(SIG_BLOCK, &all, nullptr);
            pthread_setname_np(pthread_self(), "analysis-lane");
            std::unique_lock lock(mutex_);
            for (;;) {
                work_.wait(lock, [&] { return !queue_.empty(); });
                Job* job = queue_.back();
                queue_.pop_back();
                --idle_;
                lock.unlock();
                try {
                    (*job->analysis)();
                } catch (...) {
                    job->thrown = std::current_exception();
                }
                // The analysis freed what it held: the heap gives it back.
                memory::give_back_freed_pages();
                lock.lock();
                ++idle_;
                job->done = true;
                done_.notify_all();
            }
        }).detach();
        ++idle_;  // the lane takes the lock before it looks for work
        return true;
    } catch (const std::system_error&) {
        return false;
    }

    std::mutex mutex_;
    std::condition_variable room_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::size_t free_;
    std::size_t idle_ = 0;
    std::vector<Job*> queue_;
};

Lanes& process_lanes() {
    // Never destroyed: its threads outlive every caller.
    static Lanes* lanes = new Lanes(std::max<std::uint64_t>(
        1, analysis_memory_budget_bytes() / estimated_analysis_bytes(snapshot::kMaxAnalysedFileBytes)));
    return *lanes;
}

}  // namespace

std::uint64_t analysis_memory_budget_bytes() {
    std::uint64_t budget = configured_budget_bytes();
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        budget = std::min<std::uint64_t>(budget, limit.rlim_cur / 2);
    }
    return budget;
}

AnalysisMemoryBudget::Share::~Share() {
    if (budget_ != nullptr) budget_->give_back(bytes_);
}

AnalysisMemoryBudget::Share AnalysisMemoryBudget::take(std::uint64_t file_size) {
    if (file_size < kBudgetedFileBytes) return {};
    const std::uint64_t bytes = std::min(estimated_analysis_bytes(file_size), total_);
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = next_ticket_++;
    changed_.wait(lock, [&] { return serving_ == ticket && held_ + bytes <= total_; });
    ++serving_;
    held_ += bytes;
    lock.unlock();
    changed_.notify_all();  // the next in turn may fit as well
    return Share(this, bytes);
}

void AnalysisMemoryBudget::give_back(std::uint64_t bytes) {
    {
        const std::lock_guard lock(mutex_);
        held_ -= bytes;
    }
    changed_.notify_all();
}

AnalysisMemoryBudget& AnalysisMemoryBudget::of_process() {
    static AnalysisMemoryBudget budget(analysis_memory_budget_bytes());
    return budget;
}

void analyse_on_lane(const std::function<void()>& analysis) { process_lanes().run(analysis); }

}  // namespace corv::analyzer
