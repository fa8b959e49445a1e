// The paths a context request is about: the snapshot path a `--file`
// argument names, the request's target list, the request's project root and
// the repository's HEAD commit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/context/context_pack.h"
#include "findings/context/snapshot_file_index.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

// The snapshot path `file` names: equal once relative, else its longest
// suffix that is a snapshot path, else the most imported (then shallowest,
// shortest, first) snapshot file of the same name.
std::optional<std::string> matched_files_for_request(const snapshot::Snapshot& snapshot, std::string_view file);
// The same with the pack's index of `snapshot`.
std::optional<std::string> matched_files_for_request(const snapshot::Snapshot& snapshot, const SnapshotFileIndex& index,
                                                     std::string_view file);

// A typed path without its leading "./" (every one), relative to `roots`.
std::string relative_path_in_roots(const std::vector<std::string>& roots, std::string_view path);

// The snapshot record whose path equals `path` exactly (first in scan
// order), or nothing.
const snapshot::FileAnalysis* pack_file_record(const snapshot::Snapshot& snapshot, std::string_view path);

// Without `--file` every snapshot path in snapshot order; with it, exactly
// the one path it names (its relative text when the snapshot lacks it).
std::vector<std::string> request_target_files(const ContextOptions& request, const snapshot::Snapshot& snapshot);
std::vector<std::string> request_target_files(const ContextOptions& request, const snapshot::Snapshot& snapshot,
                                              const SnapshotFileIndex& index);

// The snapshot root at or above the request's project (or "."), else the
// project root picked for it.
std::filesystem::path context_project_root(const ContextOptions& request);

// `git rev-parse HEAD` in `directory`, trimmed; nothing when git cannot say.
std::optional<std::string> context_git_head(const std::filesystem::path& directory);

}  // namespace corv::analyzer::findings
