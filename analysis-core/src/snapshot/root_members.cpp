/*
 * Picks a root's files in one pass, as indexes into the snapshot's file list.
 */
#include "snapshot/root_members.h"

namespace corv::snapshot {

bool recorded_under_root(std::string_view path, std::string_view root) { return root == "." || path.starts_with(root); }

std::vector<std::size_t> root_members(const Snapshot& snapshot, const std::string& root) {
    const bool single = snapshot.metadata.roots.size() == 1;
    std::vector<std::size_t> members;
    members.reserve(snapshot.files.size());
    for (std::size_t i = 0; i < snapshot.files.size(); ++i) {
        // With a single recorded root the path is not looked at, so every file is a member.
        if (single || recorded_under_root(snapshot.files[i].path, root)) members.push_back(i);
    }
    return members;
}

}  // namespace corv::snapshot
