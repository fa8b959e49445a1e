// Runs a piece of work in a forked child under a time and a memory budget,
// watched from this process: the child is killed when either runs out, so
// work that loops forever or allocates without bound ends this process
// never. The child's answer comes back as bytes over a pipe. It is for work
// that cannot be interrupted from inside (an engine without a halt check in
// its inner loop); it does not sandbox the work.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "common/error/result.h"

namespace corv::platform {

struct ChildBudget {
    std::chrono::milliseconds time{30000};
    std::size_t memory_bytes = std::size_t{2} << 30;  // growth over this process's resident size
};

// The exit code by which the work tells that an allocation failed.
inline constexpr int out_of_memory_exit = 125;

enum class ChildEnding { Answered, OutOfTime, OutOfMemory, Crashed };

struct ChildOutcome {
    ChildEnding ending = ChildEnding::Crashed;
    std::string answer{};  // when Answered
    int status = -1;       // when Crashed: the exit code, or 128 + the signal
};

// Forks; the child runs `work`, writes what it returns and exits without
// running this process's exit handlers. An Error only when the child could
// not be started.
Result<ChildOutcome> run_in_budgeted_child(const ChildBudget& budget, const std::function<std::string()>& work);

}  // namespace corv::platform
