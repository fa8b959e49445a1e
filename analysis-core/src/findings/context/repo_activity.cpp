#include "findings/context/repo_activity.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/text/split.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "findings/context/pack_text_pieces.h"
#include "findings/slices/slice_paths.h"
#include "snapshot/git_state.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> trimmed_lines(const std::string& output) {
    std::vector<std::string> lines;
    for (std::string_view line : text::split_lines(output)) {
        const std::string_view trimmed = text::trim(line);
        if (!trimmed.empty()) lines.emplace_back(trimmed);
    }
    return lines;
}

void sort_unique(std::vector<std::string>& list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// Tracked files with uncommitted changes, from NUL-separated porcelain
// entries ("XY path", a rename followed by its old path).
std::vector<std::string> modified_files(const fs::path& root) {
    const std::optional<std::string> output =
        snapshot::run_git(root, {"status", "--porcelain", "-z", "--untracked-files=no"});
    std::vector<std::string> files;
    if (!output) return files;
    const std::string text = text::from_utf8_lossy(*output);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\0', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view entry = std::string_view(text).substr(start, end - start);
        start = end + 1;
        if (entry.size() <= 3) continue;
        if (entry[0] == 'R' || entry[0] == 'C') start = std::min(text.size(), text.find('\0', start) + 1);
        const std::string path(entry.substr(3));
        if (!path.empty() && !snapshot::is_tool_state_path(path)) files.push_back(path);
    }
    sort_unique(files);
    return files;
}

}  // namespace

std::optional<std::string> branch_focus(std::string_view branch) {
    const std::size_t slash = branch.find('/');
    std::string rest(slash == std::string_view::npos ? branch : branch.substr(slash + 1));
    std::replace(rest.begin(), rest.end(), '-', ' ');
    std::replace(rest.begin(), rest.end(), '_', ' ');
    std::string focus;
    for (std::string_view word : text::split_whitespace(rest)) {
        std::size_t after_first = 0;
        text::decode_next(word, after_first);
        if (!focus.empty()) focus += ' ';
        focus += text::to_upper(word.substr(0, after_first)) + std::string(word.substr(after_first));
    }
    if (focus.empty()) return std::nullopt;
    return focus;
}

std::vector<std::pair<std::string, std::uint64_t>> import_hubs(const snapshot::Snapshot& snapshot) {
    const std::vector<std::string>& roots = snapshot.metadata.roots;
    std::map<std::string, std::set<std::string>> importers;
    for (const snapshot::GraphEdge& edge : snapshot.edges) {
        std::string from = relativize_to_roots(roots, edge.from);
        std::string to = relativize_to_roots(roots, edge.to);
        if (is_fixture_path(from) || is_fixture_path(to)) continue;
        importers[std::move(to)].insert(std::move(from));
    }
    std::vector<std::pair<std::string, std::uint64_t>> hubs;
    for (auto& [path, from] : importers) hubs.emplace_back(path, from.size());
    std::stable_sort(hubs.begin(), hubs.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (hubs.size() > kActivityHubs) hubs.resize(kActivityHubs);
    return hubs;
}

RepoActivity gather_repo_activity(const fs::path& project_root, const snapshot::Snapshot& snapshot) {
    RepoActivity activity;
    if (const auto head = snapshot::run_git(project_root, {"rev-parse", "--abbrev-ref", "HEAD"})) {
        const std::string_view branch = text::trim(*head);
        if (!branch.empty() && branch != "HEAD") activity.branch = std::string(branch);
    }
    activity.worktree_dirty = snapshot::git_worktree_dirty(project_root) == snapshot::WorktreeState::Dirty;
    if (activity.worktree_dirty) activity.modified_files = modified_files(project_root);
    if (const auto log = snapshot::run_git(project_root, {"log", "--name-only", "--pretty=format:", "--since=24 hours ago"})) {
        activity.recent_files = trimmed_lines(text::from_utf8_lossy(*log));
        sort_unique(activity.recent_files);
        if (activity.recent_files.size() > kRecentFiles) activity.recent_files.resize(kRecentFiles);
    }
    if (const auto log = snapshot::run_git(project_root, {"log", "-5", "--pretty=format:%h %s"})) {
        activity.recent_commits = trimmed_lines(text::from_utf8_lossy(*log));
    }
    if (activity.branch) activity.focus = branch_focus(*activity.branch);
    activity.hubs = import_hubs(snapshot);
    return activity;
}

}  // namespace corv::analyzer::findings
