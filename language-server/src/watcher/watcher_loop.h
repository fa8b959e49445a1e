// The file watcher's task: gather a batch, keep its relevant paths, and
// hand a batch with any to the rescan; events that arrive during a rescan
// wait and start the next batch. Runs until `stop` is raised.
#pragma once

#include <chrono>
#include <functional>

#include "language-server/src/concurrency/cancel_flag.h"
#include "language-server/src/watcher/change_relevance.h"
#include "language-server/src/watcher/event_gathering.h"

namespace corv::lsp::watcher {

struct WatcherSettings {
    ChangeFilter filter;
    std::chrono::milliseconds debounce{300};
};

using Rescan = std::function<void(const Batch& relevant)>;

void run_watcher_loop(EventSource& events, const WatcherSettings& settings, const concurrency::CancelFlag& stop,
                      const Rescan& rescan);

// A batch's relevant paths; a lost-events batch stays relevant however
// few paths it names.
Batch relevant_part(const ChangeFilter& filter, Batch batch);

}  // namespace corv::lsp::watcher
