/*
 * Alternates between gathering and rescanning in one thread, so the rescans of a loop never
 * overlap; a batch with nothing relevant goes straight back to gathering.
 */
#include "language-server/src/watcher/watcher_loop.h"

#include <algorithm>
#include <utility>

namespace corv::lsp::watcher {

Batch relevant_part(const ChangeFilter& filter, Batch batch) {
    std::erase_if(batch.paths, [&](const std::filesystem::path& path) { return !is_relevant_change(filter, path); });
    return batch;
}

void run_watcher_loop(EventSource& events, const WatcherSettings& settings, const concurrency::CancelFlag& stop,
                      const Rescan& rescan) {
    while (auto batch = gather_batch(events, settings.debounce, stop)) {
        Batch relevant = relevant_part(settings.filter, std::move(*batch));
        if (relevant.paths.empty() && !relevant.lost_events) continue;
        // A stop raised since the batch was gathered spares a long rescan.
        if (stop.raised()) return;
        rescan(relevant);
    }
}

}  // namespace corv::lsp::watcher
