// Where a snapshot came from in git terms: the facts copied into the
// snapshot header and used to name the snapshot's cache directory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corv::snapshot {

// Each fact is absent independently of the others; an absent fact differs
// from an empty text.
struct GitInfo {
    std::optional<std::string> repo;        // repository name of the origin remote
    std::optional<std::string> owner_repo;  // "owner/name" of the origin remote
    std::optional<std::string> branch;      // current branch, or HEAD when detached
    std::optional<std::string> commit;      // abbreviated commit of HEAD
    std::optional<std::string> scan_id;     // path-safe "branch@commit", or the branch alone
    bool operator==(const GitInfo&) const = default;
};

// Runs git in the work tree that holds `path`. Never fails: every problem
// leaves the affected facts absent. The empty path yields no facts.
GitInfo collect_git_info(const std::filesystem::path& path);

}  // namespace corv::snapshot
