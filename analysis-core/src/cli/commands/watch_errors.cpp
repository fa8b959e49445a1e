/*
 * Wraps a start-up error in a fixed sentence and keeps the kind of the original error, so callers
 * can still tell failures apart.
 */
#include "cli/commands/watch_errors.h"

#include <string>

namespace corv::cli {

Error watch_root_failure(std::string_view root, const Error& watcher_error) {
    return Error::custom(watcher_error.kind, "Failed to watch " + std::string(root) + ": " + render_display(watcher_error));
}

Error initial_snapshot_load_failure(const Error& load_error) {
    return Error::custom(load_error.kind, "Failed to load snapshot after initial scan: " + render_display(load_error));
}

}  // namespace corv::cli
