// The live repository facts of one context run: branch and its focus,
// uncommitted and recent changes, the last commits, and the snapshot's
// import hubs. Gathered once per run; every fact git cannot give stays empty.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

struct RepoActivity {
    std::vector<std::string> modified_files{};                   // sorted, unique
    std::vector<std::pair<std::string, std::uint64_t>> hubs{};  // at most 30, by distinct importers
    std::vector<std::string> recent_files{};                     // last 24 hours, sorted, at most 20
    std::vector<std::string> recent_commits{};                   // "<short hash> <subject>", newest first
    std::optional<std::string> branch{};                         // absent on a detached HEAD
    std::optional<std::string> focus{};                          // the branch turned into words
    bool worktree_dirty = false;
};

inline constexpr std::size_t kActivityHubs = 30;

// The facts for the repository at `project_root` (from git, or from the live
// share of its answers; changes under `.corvane/` never count) and the
// snapshot's hubs.
RepoActivity gather_repo_activity(const std::filesystem::path& project_root, const snapshot::Snapshot& snapshot);

// The branch's words after its first "/", "-" and "_" as spaces, each word
// capitalised ("feat/fix-dead_exports" -> "Fix Dead Exports").
std::optional<std::string> branch_focus(std::string_view branch);

// Files by distinct importers, most first (then path); fixture ends skipped.
std::vector<std::pair<std::string, std::uint64_t>> import_hubs(const snapshot::Snapshot& snapshot);

}  // namespace corv::analyzer::findings
