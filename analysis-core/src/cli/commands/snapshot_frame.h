// The frame that the snapshot-backed query handlers share: the snapshot of
// one root through the get-snapshot step (reuse fence off), and the progress
// spinner with its closing status line or the error line of a snapshot that
// cannot be had.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "common/error/result.h"
#include "snapshot/snapshot.h"
#include "support/progress.h"

namespace corv::cli {

// The get-snapshot step for these roots, steered by the global flags
// (notices on stderr; a rescan is quiet under --json or --quiet). Its error
// comes back unchanged.
Result<snapshot::Snapshot> load_snapshot_for_roots(const std::vector<std::filesystem::path>& roots,
                                                   const GlobalFlags& flags, bool allow_fence);

// The get-snapshot step with `root` itself as the project root (not the
// project around it); a rescan shows no progress of its own.
Result<snapshot::Snapshot> load_snapshot_of_exact_root(const std::filesystem::path& root, const GlobalFlags& flags);

// The root canonicalised (kept as given when that fails), then the
// get-snapshot step of that one root with the reuse fence not allowed.
Result<snapshot::Snapshot> resolve_snapshot_for_root(std::string_view root, const GlobalFlags& flags);

// The snapshot step of the one-answer lookups (`query`, `body`,
// `occurrences`): the roots (the current directory unless given) with the
// reuse fence allowed, silent unless --verbose. A failure is written as
// "[corv][error] <error>" and gives nothing.
std::optional<snapshot::Snapshot> load_lookup_snapshot(const GlobalFlags& flags,
                                                       const std::vector<std::filesystem::path>& roots = {"."});

// A handler's spinner: shown unless --quiet or --json.
struct HandlerProgress {
    std::optional<progress::Spinner> spinner;
    bool colored_marks = false;
};

HandlerProgress start_handler_progress(const GlobalFlags& flags, std::string_view message);

// With a spinner: "[ERR] Failed to load snapshot: <error>"; without one:
// "[corv][error] <error>". Both on stderr; the handler then exits with 1.
void report_snapshot_failure(HandlerProgress& progress, const Error& error);

// With a spinner: clears it and writes "[OK] <summary>" on stderr.
void finish_handler_progress(HandlerProgress& progress, std::string_view summary);

// With a spinner: clears it and writes "[!] <message>" on stderr (nothing
// found).
void finish_handler_progress_with_warning(HandlerProgress& progress, std::string_view message);

// With a spinner: clears it and writes "[ERR] <message>" on stderr.
void finish_handler_progress_with_error(HandlerProgress& progress, std::string_view message);

}  // namespace corv::cli
