// How long and how large one jq run may grow: a filter such as
// `def f: f; f` or `repeat(1)` never ends on its own, so every run is
// watched and stopped at its budget. Read from the environment:
// CORV_JQ_TIMEOUT_SECS (default 30) and CORV_JQ_MAX_MEMORY_MB (default 2048).
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace corv::analyzer {

struct JqBudget {
    std::chrono::seconds time{30};
    std::size_t memory_mib = 2048;
};

// The defaults, with each variable that holds a positive whole number in place of its default.
JqBudget jq_budget_from_environment();

// "jq: memory budget of N MiB exceeded" / "jq: time budget of N s exceeded"
std::string memory_budget_exceeded(const JqBudget& budget);
std::string time_budget_exceeded(const JqBudget& budget);

}  // namespace corv::analyzer
