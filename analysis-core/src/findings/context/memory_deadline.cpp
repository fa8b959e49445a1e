/*
 * Fixes a step's end once on the steady clock and measures every later wait against it, so
 * consecutive waits share one allowance.
 */
#include "findings/context/memory_deadline.h"

#include <algorithm>

#include <fmt/format.h>

#include "findings/context/sorrel_cli.h"

namespace corv::analyzer::findings {

MemoryDeadline MemoryDeadline::from_now() {
    const Clock::time_point now = Clock::now();
    return MemoryDeadline(now, now + std::chrono::seconds(sorrel_cli_timeout()));
}

std::chrono::milliseconds MemoryDeadline::left() const {
    // Rounding up keeps 0.4 ms of remaining time as 1 ms, so zero means the end has been reached.
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now()), std::chrono::milliseconds(0));
}

const MemoryDeadline& MemoryStep::deadline() {
    // Callers racing for the first wait agree on one deadline; later calls just read it.
    std::call_once(started_, [&] { deadline_ = MemoryDeadline::from_now(); });
    return *deadline_;
}

std::string MemoryDeadline::waited() const {
    const std::chrono::duration<double> waited = Clock::now() - start_;
    return fmt::format("{:.1f} s", waited.count());
}

}  // namespace corv::analyzer::findings
