// The memory the analysis of large files may take together. The files of a
// scan are analysed on many threads at once, and a file near the size cap
// costs far more than its text while it is analysed: without a bound, a few
// such files side by side exhaust the machine. A large file's cost is
// estimated from its size, and its analysis waits, in turn, until that cost
// fits beside the others in flight; a cost above the whole budget waits for
// the whole of it, so such files run one at a time. Small files take no part:
// their cost is small beside the budget.
//
// What an analysis frees stays with the thread's heap: had each large file
// been analysed on another pool thread, every heap would keep the memory of
// its own. The largest files are therefore analysed on a few lanes of their
// own, as many as files at the size cap fit in the budget, whose heaps serve
// one file after another, and their free memory goes back to the system
// after each.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace corv::analyzer {

// What one byte of source costs while it is analysed: measured on the syntax
// tree's analysis of minified and of ordinary code (about 85 each), rounded up.
inline constexpr std::uint64_t kAnalysisBytesPerSourceByte = 96;
// Files of fewer bytes analyse without a share of the budget.
inline constexpr std::uint64_t kBudgetedFileBytes = 1024 * 1024;
// Files of this many bytes or more analyse on a lane.
inline constexpr std::uint64_t kLaneFileBytes = 4 * 1024 * 1024;

// The estimated cost of analysing a file of `size` bytes.
constexpr std::uint64_t estimated_analysis_bytes(std::uint64_t size) { return size * kAnalysisBytesPerSourceByte; }

// The budget of the process: `CORV_MAX_ANALYSIS_MEMORY_MB` when it holds a
// positive whole number, else a quarter of physical memory; never more than
// half the address-space limit when one is set (the rest of a run and the
// threads' reserved address space need the other half).
std::uint64_t analysis_memory_budget_bytes();

class AnalysisMemoryBudget {
public:
    explicit AnalysisMemoryBudget(std::uint64_t total_bytes) : total_(total_bytes) {}
    AnalysisMemoryBudget(const AnalysisMemoryBudget&) = delete;
    AnalysisMemoryBudget& operator=(const AnalysisMemoryBudget&) = delete;

    // A share taken for the analysis of one file, given back when it ends.
    class Share {
    public:
        Share() = default;
        Share(Share&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) { other.budget_ = nullptr; }
        Share& operator=(Share&&) = delete;
        ~Share();
        std::uint64_t bytes() const { return bytes_; }

    private:
        friend class AnalysisMemoryBudget;
        Share(AnalysisMemoryBudget* budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes) {}
        AnalysisMemoryBudget* budget_ = nullptr;
        std::uint64_t bytes_ = 0;
    };

    // Waits until the estimated cost of a file of `file_size` bytes fits, the
    // files that asked earlier served first; a file under kBudgetedFileBytes
    // takes nothing and never waits. A thread holds one share at a time.
    Share take(std::uint64_t file_size);

    // The one budget of this process, shared by every scan in it.
    static AnalysisMemoryBudget& of_process();

private:
    void give_back(std::uint64_t bytes);

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::uint64_t total_;
    std::uint64_t held_ = 0;
    std::uint64_t next_ticket_ = 0;
    std::uint64_t serving_ = 0;
};

// Runs `analysis` on a free lane (waiting for one), the calling thread
// waiting for it; what `analysis` throws is thrown here.
void analyse_on_lane(const std::function<void()>& analysis);

// What `analysis` of a file of `file_size` bytes gives, run within the
// process's budget: on the calling thread for a file under kLaneFileBytes,
// else on a lane.
template <class Analysis>
auto analyse_within_budget(std::uint64_t file_size, Analysis&& analysis) -> decltype(analysis()) {
    const AnalysisMemoryBudget::Share share = AnalysisMemoryBudget::of_process().take(file_size);
    if (file_size < kLaneFileBytes) return analysis();
    std::optional<decltype(analysis())> result;
    analyse_on_lane([&] { result.emplace(analysis()); });
    return std::move(*result);
}

}  // namespace corv::analyzer
