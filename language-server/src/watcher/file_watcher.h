// Starting the workspace's file watcher: watch the tree (blocking), then
// run the watcher loop as a task of its own. The check for a running
// watcher and the store of the new one are one step under the handle's
// write access, so overlapping startups leave exactly one watcher, and
// `shutdown` always reaches it.
#pragma once

#include <filesystem>
#include <functional>

#include "language-server/src/backend/backend.h"
#include "language-server/src/documents/diagnostics_publisher.h"

namespace corv::lsp::watcher {

// Runs a long task on the blocking pool.
using Spawn = std::function<void(std::function<void()>)>;

// Logs "corvane watcher disabled via init options", "corvane watcher
// already running", or a failure to create or watch, and then starts nothing.
void start_file_watcher(backend::Backend& backend, const std::filesystem::path& root,
                        const backend::WatcherConfig& config, const documents::Notify& notify, const Spawn& spawn);

// Stops the stored watcher, if any, without waiting for it.
void stop_file_watcher(backend::Backend& backend);

}  // namespace corv::lsp::watcher
