// Putting a context pack together from a request and a snapshot: the
// identity, the scope, the target files, the five slices per target merged
// and finished, and the authority index.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "findings/context/context_pack.h"
#include "findings/context/repo_activity.h"
#include "findings/context/scope_resolution.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

ProjectIdentity context_project_identity(const ContextOptions& options);
// The outside tool's bucket: --sorrel-project trimmed, else the project
// root's last component, else "corvane".
std::string resolve_context_project_path(const ContextOptions& options);
// Equal, or one ends with the other right after a "/".
bool same_file_either_suffix(std::string_view a, std::string_view b);
ContextPackScope pack_scope_from_resolution(const ScopeResolution& resolution);
std::optional<TaskHint> build_task_hint(const ContextOptions& options, bool scope_present);

// Snapshot files whose path matches a changed path of the worktree (equal,
// or one a suffix of the other starting after a "/"), sorted.
std::vector<std::string> changed_snapshot_files(const ContextOptions& options, const snapshot::Snapshot& snapshot);
std::vector<std::string> select_unscoped_targets(const ContextOptions& options, const snapshot::Snapshot& snapshot);
std::vector<std::string> rank_scoped_targets(const ContextOptions& options, const snapshot::Snapshot& snapshot,
                                             const ScopeResolution& resolution);

// The files a request looks at: its scope's files ranked when `resolution`
// is given, else its file, changed files or task matches, else (a request
// that narrows nothing) the default targets of the repository's activity,
// which `activity` is asked for only then.
std::vector<std::string> context_request_targets(const ContextOptions& request, const snapshot::Snapshot& snapshot,
                                                 const ScopeResolution* resolution,
                                                 const std::function<const RepoActivity&()>& activity);

// Composes the slices for `targets` (the whole request when empty) into
// `pack`, then files the authority claims and marks a scoped cache scope.
void assemble_context_pack(ContextPack& pack, const ContextOptions& request, const snapshot::Snapshot& snapshot,
                           const std::vector<std::string>& targets);

// What a request that narrows nothing looks at: nothing (the atlas the scan
// writes), or the default targets `corv context` looks at.
enum class UnnarrowedTargets { none, defaults };

// The pack of a request on a snapshot; a scope error comes back as its
// message. With `UnnarrowedTargets::defaults` it is the pack `corv context`
// gives for the same request.
std::variant<ContextPack, std::string> build_context_pack(const ContextOptions& options, const std::string& root,
                                                          const snapshot::Snapshot& snapshot,
                                                          UnnarrowedTargets unnarrowed = UnnarrowedTargets::none);

}  // namespace corv::analyzer::findings
