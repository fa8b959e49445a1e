// The one deadline of the memory step: every wait on the outside context
// tool within one step (its MCP server's start, tool list and call, its
// command line, the version probe) ends by it, and a message about a tool
// that did not answer names the time the step really waited.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace corv::analyzer::findings {

class MemoryDeadline {
public:
    using Clock = std::chrono::steady_clock;

    // A step starting now that lasts `sorrel_cli_timeout()` seconds.
    static MemoryDeadline from_now();

    Clock::time_point end() const { return end_; }
    // What is left of the step, never negative.
    std::chrono::milliseconds left() const;
    // The wait since the step began, as "3.0 s".
    std::string waited() const;

private:
    MemoryDeadline(Clock::time_point start, Clock::time_point end) : start_(start), end_(end) {}
    Clock::time_point start_;
    Clock::time_point end_;
};

// The memory step of one request, shared by its copies: the deadline is
// fixed when the step first waits on the tool, and every later wait of the
// step (the probe that explains an empty memory section too) keeps to it.
class MemoryStep {
public:
    const MemoryDeadline& deadline();

private:
    std::once_flag started_;
    std::optional<MemoryDeadline> deadline_;
};

}  // namespace corv::analyzer::findings
