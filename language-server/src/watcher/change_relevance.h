// Whether a changed path counts towards a rescan. Under `<root>/.git` only
// `HEAD` and the branch files of `refs/heads` count (a commit, a branch
// switch), not the index that `git status` touches. Then the patterns of
// the watcher settings: plain case-sensitive substrings of the path's
// text, an exclude match wins, an empty include list admits everything.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corv::lsp::watcher {

struct ChangeFilter {
    std::filesystem::path root;  // as watched
    std::vector<std::string> include_patterns;
    std::vector<std::string> exclude_patterns;
};

bool is_relevant_change(const ChangeFilter& filter, const std::filesystem::path& path);

}  // namespace corv::lsp::watcher
