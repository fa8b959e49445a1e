// What the watcher does with a relevant batch: rescan the workspace root,
// keep the snapshot it replaces as the root's "lastScan" baseline, reload,
// then do the same for the sub-workspaces the batch touched and publish the
// open documents' diagnostics again, telling the
// client through `corvane/scanProgress` (scanning, composing, done, or
// failed). Nothing is sent once `stop` is raised. Blocking.
#pragma once

#include <filesystem>
#include <vector>

#include "language-server/src/backend/backend.h"
#include "language-server/src/concurrency/cancel_flag.h"
#include "language-server/src/documents/diagnostics_publisher.h"
#include "language-server/src/snapshot/diff_baselines.h"
#include "language-server/src/watcher/event_gathering.h"

namespace corv::lsp::watcher {

struct RescanContext {
    backend::Backend& backend;
    std::filesystem::path root;  // as watched
    documents::Notify notify;
    const concurrency::CancelFlag& stop;
};

// `relevant` holds the batch's relevant paths (and whether events were lost).
void rescan_batch(const RescanContext& context, const Batch& relevant);

// The snapshot a rescan replaces becomes the project's last scan baseline
// and is remembered under its name; none (an empty slot) records nothing.
void remember_watcher_baseline(backend::Backend& backend, const std::filesystem::path& project,
                               snapshot_state::SharedSnapshot replaced);

// The sub-workspaces (canonical roots) under which a changed path lies;
// every one when events were lost. `root` is the workspace root as watched.
std::vector<std::filesystem::path> touched_sub_workspaces(const std::vector<std::filesystem::path>& sub_workspaces,
                                                          const std::filesystem::path& root, const Batch& relevant);

}  // namespace corv::lsp::watcher
