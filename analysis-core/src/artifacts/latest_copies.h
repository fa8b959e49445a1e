// The fixed places where tools find a project's newest results without
// knowing the scan id: `<bucket>/latest/` and the bucket itself receive
// copies of the snapshot and the artifacts of the current scan directory,
// and the report's viewer scripts beside each copy of the report.
// Every copy is read confined to the scan directory and written atomically,
// so no link in the cache is followed for reading outside it or for writing.
// Nothing is printed.
#pragma once

#include <array>
#include <filesystem>
#include <string_view>

#include "common/error/result.h"

namespace corv::analyzer {

// The copied files, in copying order.
inline constexpr std::array<std::string_view, 11> kLatestArtifactNames{
    "snapshot.json", "analysis.json", "findings.json", "agent.json", "manifest.json", "report.sarif",
    "dead.json",     "handlers.json", "circular.json", "py_races.json", "report.html"};

// Rebuilds `latest` from the scan directory of the root's current scan id and
// overwrites the bucket-level copies. Nothing happens without a scan id or a
// scan directory. A scan directory that resolves outside the bucket fails
// with InvalidInput "scan directory escapes cache base: <dir>" before
// anything changes; the first failed copy ends the refresh.
Result<void> refresh_latest_copies(const std::filesystem::path& root);

// Copies `scan_dir`/`name` (skipped when missing) to `bucket`/`name` and
// `latest_dir`/`name`; a source resolving outside `scan_dir` is refused.
Result<void> copy_artifact_to_latest(const std::filesystem::path& scan_dir, const std::filesystem::path& bucket,
                                     const std::filesystem::path& latest_dir, std::string_view name);

}  // namespace corv::analyzer
