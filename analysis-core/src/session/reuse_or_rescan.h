// The get-snapshot step that every query runs first: load the project's
// cached snapshot and reuse it while it still covers the requested roots and
// matches git (commit and work tree, optionally through the reuse fence);
// otherwise rescan, the scan taking the records just loaded, and answer with
// the snapshot the scan saved. Its policy record steers
// it: `fresh` always rescans, `no_scan` and `fail_stale` turn rescans into
// refusals, `quiet` silences its notices, `verbose` adds the reuse notes.
// It prints nothing itself: notices go to the caller's sink.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "scan/scan_config.h"
#include "scan/scan_run.h"
#include "snapshot/snapshot.h"
#include "support/notice_sink.h"

namespace corv::session {

struct SessionPolicy {
    bool fresh = false;
    bool no_scan = false;
    bool fail_stale = false;
    // A snapshot out of step with git may still be reused when its reuse
    // fence matches (the literal searches ask for this).
    bool allow_fence = false;
    bool quiet = false;
    bool verbose = false;
    // The first root is the project root as given, not the project around it
    // (the bundle check works on exactly its source directory).
    bool exact_root = false;
};

// How a rescan runs: the scan's options for its first root (absolute, the
// current directory when no root was given), built by the caller exactly as
// its own scan command builds them, and its reporting.
struct Rescan {
    std::function<analyzer::ScanConfig(const std::string& first_root)> config;
    analyzer::ScanReporting reporting;
};

using NoticeSink = analyzer::NoticeSink;

// A snapshot that cannot be read (damaged, truncated) is reported and
// rescanned; with `no_scan` it is an error carrying the reader's message.
Result<snapshot::Snapshot> load_or_refresh_snapshot(const std::vector<std::filesystem::path>& roots,
                                                    const SessionPolicy& policy, const Rescan& rescan,
                                                    const NoticeSink& notices);

// Whether `error`, from reading a cached snapshot, is one a rescan replaces
// (the file is damaged) and a rescan is allowed; if so the notice
// "[corv] Cached snapshot is unreadable (...); rescanning..." (or, for a
// cache entry that is not a regular file, "[corv] cached snapshot {path} is
// not a regular file; rescanning") has gone to `notices`. Every query reading the cache decides through this.
bool rescans_unreadable_snapshot(const Error& error, bool no_scan, const NoticeSink& notices);

// Scans the roots (the current directory when none) with the options the
// rescan record builds; the new snapshot is saved, and handed to `saved`
// when given (never read back). An incremental scan takes the previous
// records from `loaded` when given (see `ScanReporting::loaded_previous`).
Result<void> rescan_roots(const std::vector<std::filesystem::path>& roots, const Rescan& rescan,
                          snapshot::Snapshot* saved = nullptr, analyzer::LoadedPreviousRecords* loaded = nullptr);

// The comparable form of a root list: each root made absolute against
// `base`, canonical when possible, with "/" separators; sorted, unique.
std::vector<std::string> root_keys(const std::vector<std::filesystem::path>& roots, const std::filesystem::path& base);

// The snapshot's recorded roots ("a, b", relative ones taken from
// `project_root`) when they are not the requested roots: a snapshot of
// another scope, which a reader treats as absent. Nothing when they match.
// Every reader of a cached snapshot (the query session, the language and
// MCP servers) asks this before it answers from one.
std::optional<std::string> differing_snapshot_roots(const snapshot::Snapshot& snapshot,
                                                    const std::vector<std::filesystem::path>& requested,
                                                    const std::filesystem::path& project_root);

// "[corv] [DRIFT] snapshot roots differ ({theirs}); rescanning" and a line
// break: said once, before the rescan.
std::string snapshot_roots_drift_notice(std::string_view theirs);

}  // namespace corv::session
