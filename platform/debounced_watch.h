// File-system events folded into batches: a path settles once no event has
// named it for the interval; every quarter of the interval the settled paths
// are taken together as one batch. Errors come as a batch of their own. The
// events are read and folded on a thread of the watch's own; its owner takes
// the batches in order.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "common/error/result.h"
#include "platform/fs_watch.h"

namespace corv::platform {

using WatchClock = std::chrono::steady_clock;

// Paths waiting to settle. Not thread-safe: the watch's thread alone uses it.
class Debouncer {
public:
    explicit Debouncer(std::chrono::milliseconds interval) : interval_(interval) {}
    void note(const std::filesystem::path& path, WatchClock::time_point now);
    // The paths quiet for the whole interval at `now`, in path order; they are
    // no longer pending.
    std::vector<std::filesystem::path> take_settled(WatchClock::time_point now);

private:
    std::chrono::milliseconds interval_;
    std::map<std::filesystem::path, WatchClock::time_point> last_event_;
};

struct WatchBatch {
    std::vector<std::filesystem::path> paths{};  // settled paths; empty in an error batch
    std::vector<Error> errors{};
    bool lost_events = false;  // with the errors: events were dropped, the caller must look again
};

class DebouncedWatch {
public:
    // Starts folding the events of `watch`, whose trees are registered already.
    DebouncedWatch(FsWatch watch, std::chrono::milliseconds interval);
    ~DebouncedWatch();  // stops the thread within a quarter of the interval
    DebouncedWatch(const DebouncedWatch&) = delete;
    DebouncedWatch& operator=(const DebouncedWatch&) = delete;

    // The next batch; waits at most `timeout` when given (nothing when it
    // passes), else until one comes.
    std::optional<WatchBatch> receive(std::optional<std::chrono::milliseconds> timeout = std::nullopt);

    std::size_t initial_watch_count() const { return initial_watch_count_; }

private:
    void run();
    void deliver(WatchBatch batch);

    FsWatch watch_;
    std::chrono::milliseconds interval_;
    std::size_t initial_watch_count_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<WatchBatch> batches_;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once everything above exists
};

}  // namespace corv::platform
