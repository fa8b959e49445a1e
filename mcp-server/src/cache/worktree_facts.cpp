/*
 * Pairs git's status entries with a stamp for each path they name, so that two readings compare
 * with ==. File contents are not read.
 */
#include "mcp-server/src/cache/worktree_facts.h"

#include <sys/stat.h>

namespace corv::mcp {
namespace {

PathStamp stamp_of(const std::filesystem::path& work_tree, const std::string& relative) {
    PathStamp stamp;
    stamp.path = relative;
    struct stat status {};
    // lstat stamps a symlink itself, not its target. A path that is gone, such as a deleted file,
    // keeps exists = false and zeros, so its return changes the stamp.
    if (::lstat((work_tree / relative).c_str(), &status) == 0) {
        stamp.exists = true;
        stamp.size = static_cast<std::uint64_t>(status.st_size);
        stamp.mtime_sec = status.st_mtim.tv_sec;
        stamp.mtime_nsec = status.st_mtim.tv_nsec;
    }
    return stamp;
}

}  // namespace

bool WorktreeFacts::dirty() const {
    return snapshot::worktree_state_of(entries) == snapshot::WorktreeState::Dirty;
}

std::optional<WorktreeFacts> read_worktree_facts(const std::filesystem::path& project) {
    const auto work_tree = snapshot::discover_git_workdir(project);
    if (!work_tree) return std::nullopt;
    auto entries = snapshot::git_status_entries(project);
    if (!entries) return std::nullopt;
    WorktreeFacts facts;
    facts.entries = std::move(*entries);
    for (const auto& entry : facts.entries) {
        facts.stamps.push_back(stamp_of(*work_tree, entry.path));
        // An entry that names a second path gets two stamps.
        if (entry.source) facts.stamps.push_back(stamp_of(*work_tree, *entry.source));
    }
    return facts;
}

}  // namespace corv::mcp
