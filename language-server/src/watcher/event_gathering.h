// Gathering file events into batches: the window opens at a batch's first
// event and lasts the debounce, fixed (later events join but never extend
// it); what is already queued is always taken before the clock is looked
// at, so a zero debounce still merges what has queued up. A deadline more
// than an hour ahead is clamped to an hour.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include "language-server/src/concurrency/cancel_flag.h"
#include "platform/fs_watch.h"

namespace corv::lsp::watcher {

using Clock = std::chrono::steady_clock;

// Where events come from and what time it is; the watch and the steady
// clock in the server, scripted ones in tests.
class EventSource {
public:
    virtual ~EventSource() = default;
    // Waits up to `timeout` for events; nothing when none came.
    virtual platform::FsEvents read(std::chrono::milliseconds timeout) = 0;
    virtual Clock::time_point now() const = 0;
};

struct Batch {
    std::vector<std::filesystem::path> paths;  // arrival order, repeats kept
    bool lost_events = false;                  // the queue overflowed: anything may have changed
};

inline constexpr std::chrono::milliseconds kMaxDebounce = std::chrono::hours(1);

// The next batch; none once `stop` is raised (looked at between waits).
std::optional<Batch> gather_batch(EventSource& events, std::chrono::milliseconds debounce,
                                  const concurrency::CancelFlag& stop);

}  // namespace corv::lsp::watcher
