// The get-snapshot step of the query commands: load the project's cached
// snapshot and reuse it while it still covers the requested roots and
// matches git (commit and work tree, optionally through the reuse fence);
// otherwise rescan and read the new snapshot back. The global flags steer
// it: --fresh always rescans, --no-scan and --fail-stale turn rescans into
// refusals, --quiet silences its notices, --verbose adds the reuse notes.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cli/command.h"
#include "common/error/result.h"
#include "snapshot/snapshot.h"

namespace corv::snapshot {

// `allow_fence`: a snapshot out of step with git may still be reused when
// its reuse fence matches (the literal searches ask for this). A snapshot
// that cannot be read (damaged, truncated) is reported and rescanned; with
// --no-scan it is an error carrying the reader's message.
Result<Snapshot> load_or_refresh_snapshot(const std::vector<std::filesystem::path>& roots,
                                          const cli::GlobalFlags& flags, bool allow_fence);

// The comparable form of a root list: each root made absolute against
// `base`, canonical when possible, with "/" separators; sorted, unique.
std::vector<std::string> root_keys(const std::vector<std::filesystem::path>& roots, const std::filesystem::path& base);

// The current bytes of every file the snapshot lists, as (stored path,
// bytes), in snapshot order. Files that are gone or unreadable are skipped;
// a stored path that is absolute, has a ".." component or leads out of
// `root` (through a link) is refused and skipped too.
std::vector<std::pair<std::string, std::string>> read_snapshot_file_texts(const std::vector<FileAnalysis>& files,
                                                                          const std::filesystem::path& root);

}  // namespace corv::snapshot
