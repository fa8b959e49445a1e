/*
 * Turns a stream of file events into batches. The watch's thread reads events, notes the time of
 * each path's latest one and, at every tick, queues the paths that have gone quiet; receive takes
 * batches from that queue. The mutex guards the queue and the stop flag, while the pending paths
 * live in the thread alone and need no lock.
 */
#include "platform/debounced_watch.h"

namespace corv::platform {

namespace fs = std::filesystem;

// A repeated event overwrites the time, so a path that keeps changing stays pending.
void Debouncer::note(const fs::path& path, WatchClock::time_point now) { last_event_[path] = now; }

std::vector<fs::path> Debouncer::take_settled(WatchClock::time_point now) {
    std::vector<fs::path> settled;
    for (auto it = last_event_.begin(); it != last_event_.end();) {
        // With an interval of 400 ms, a path last noted at 1000 ms is taken by the first check at
        // or after 1400 ms.
        if (now - it->second >= interval_) {
            settled.push_back(it->first);
            it = last_event_.erase(it);
        } else {
            ++it;
        }
    }
    return settled;
}

DebouncedWatch::DebouncedWatch(FsWatch watch, std::chrono::milliseconds interval)
    : watch_(std::move(watch)),
      interval_(interval),
      initial_watch_count_(watch_.watch_count()),
      thread_([this] { run(); }) {}

DebouncedWatch::~DebouncedWatch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // The thread uses the members, so it must end before they are destroyed; it sees the flag
    // after its current read returns.
    thread_.join();
}

void DebouncedWatch::deliver(WatchBatch batch) {
    {
        std::lock_guard lock(mutex_);
        batches_.push_back(std::move(batch));
    }
    ready_.notify_one();
}

void DebouncedWatch::run() {
    // An interval of 400 ms gives 100 ms; one of 3 ms would divide to 0, hence the floor of 1 ms.
    const auto tick = std::max<std::chrono::milliseconds>(interval_ / 4, std::chrono::milliseconds(1));
    Debouncer debouncer(interval_);
    WatchClock::time_point next_check = WatchClock::now() + tick;
    while (true) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        // Rounded up, because a remainder under 1 ms would otherwise become 0 and make the loop
        // spin. The clamp covers a check that is already overdue.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_check - WatchClock::now());
        FsEvents events = watch_.read(static_cast<int>(std::max<long long>(wait.count(), 0)));
        const WatchClock::time_point now = WatchClock::now();
        for (const fs::path& path : events.paths) debouncer.note(path, now);
        // Errors skip the debouncing and go out at once; paths from the same read still wait to
        // settle.
        if (!events.errors.empty()) {
            deliver(WatchBatch{.errors = std::move(events.errors), .lost_events = events.lost_events});
        }
        // Events can end the read early, so the settled paths are taken only once the tick is due.
        if (now < next_check) continue;
        next_check = now + tick;
        std::vector<fs::path> settled = debouncer.take_settled(now);
        if (!settled.empty()) deliver(WatchBatch{.paths = std::move(settled)});
    }
}

std::optional<WatchBatch> DebouncedWatch::receive(std::optional<std::chrono::milliseconds> timeout) {
    std::unique_lock lock(mutex_);
    // The predicate covers spurious wake-ups and batches queued before the wait began.
    const auto has_batch = [this] { return !batches_.empty(); };
    if (timeout) {
        if (!ready_.wait_for(lock, *timeout, has_batch)) return std::nullopt;
    } else {
        ready_.wait(lock, has_batch);
    }
    WatchBatch batch = std::move(batches_.front());
    batches_.pop_front();
    return batch;
}

}  // namespace corv::platform
