// The two failures of watch mode's start-up that carry fixed messages; they
// print nothing themselves.
#pragma once

#include <string_view>

#include "common/error/result.h"

namespace corv::cli {

// "Failed to watch <root>: <watcher error>".
Error watch_root_failure(std::string_view root, const Error& watcher_error);

// "Failed to load snapshot after initial scan: <error>".
Error initial_snapshot_load_failure(const Error& load_error);

}  // namespace corv::cli
