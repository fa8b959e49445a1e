/*
 * Turns a stream of events into one batch per debounce window: a first loop idles until something
 * arrives, a second drains the source until a deadline that is set once.
 */
#include "language-server/src/watcher/event_gathering.h"

#include <algorithm>

namespace corv::lsp::watcher {

namespace {

// How long one wait lasts at most, so that a stop is seen soon.
constexpr std::chrono::milliseconds kStopCheck(200);

bool take(platform::FsEvents events, Batch& batch) {
    // A lost-events report opens a window even when it names no path.
    const bool any = !events.paths.empty() || events.lost_events;
    batch.paths.insert(batch.paths.end(), std::make_move_iterator(events.paths.begin()),
                       std::make_move_iterator(events.paths.end()));
    batch.lost_events = batch.lost_events || events.lost_events;
    return any;
}

}  // namespace

std::optional<Batch> gather_batch(EventSource& events, std::chrono::milliseconds debounce,
                                  const concurrency::CancelFlag& stop) {
    Batch batch;
    while (!take(events.read(kStopCheck), batch)) {
        if (stop.raised()) return std::nullopt;
    }
    const Clock::time_point deadline = events.now() + std::clamp(debounce, std::chrono::milliseconds(0), kMaxDebounce);
    while (!stop.raised()) {
        take(events.read(std::chrono::milliseconds(0)), batch);
        const Clock::time_point now = events.now();
        if (now >= deadline) return batch;
        // Rounded up: a remaining 0.4 ms cut to 0 would make the loop spin until the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        take(events.read(std::min(left, kStopCheck)), batch);
    }
    // A stop discards what was gathered so far.
    return std::nullopt;
}

}  // namespace corv::lsp::watcher
