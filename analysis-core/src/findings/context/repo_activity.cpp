/*
 * Reports a repository's live state by joining two sources: the snapshot's import edges, counted
 * here, and git's answers, taken from a live share or asked for on the spot. gather_repo_activity
 * drives both and derives the focus text from the branch git names. Nothing is kept between calls;
 * the number tables of the hub count last only as long as that count.
 */
#include "findings/context/repo_activity.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "common/text/split.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "findings/context/pack_text_pieces.h"
#include "findings/context/repo_git_facts.h"
#include "findings/slices/slice_paths.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

// Only the first slash cuts, so "user/feat/x-y" becomes "Feat/x Y", and a name without a slash is
// used whole. A name with no words left, such as "feat/" or "--", gives nothing.
std::optional<std::string> branch_focus(std::string_view branch) {
    const std::size_t slash = branch.find('/');
    std::string rest(slash == std::string_view::npos ? branch : branch.substr(slash + 1));
    std::replace(rest.begin(), rest.end(), '-', ' ');
    std::replace(rest.begin(), rest.end(), '_', ' ');
    std::string focus;
    for (std::string_view word : text::split_whitespace(rest)) {
        std::size_t after_first = 0;
        // Finds where the first character ends in bytes, so a multi-byte letter is upper-cased
        // whole. The rest of the word keeps its case: "fix-API" gives "Fix API".
        text::decode_next(word, after_first);
        if (!focus.empty()) focus += ' ';
        focus += text::to_upper(word.substr(0, after_first)) + std::string(word.substr(after_first));
    }
    if (focus.empty()) return std::nullopt;
    return focus;
}

std::vector<std::pair<std::string, std::uint64_t>> import_hubs(const snapshot::Snapshot& snapshot) {
    // Edges name far fewer files than they have ends: each spelling is made
    // relative once, and each relative path gets a number.
    const std::vector<std::string>& roots = snapshot.metadata.roots;
    std::vector<std::string> paths;
    std::vector<bool> fixtures;
    std::unordered_map<std::string, std::uint32_t> path_ids;
    // The keys are views into the snapshot's own edge strings, so id_of must be given strings that
    // outlive this map, not temporaries.
    std::unordered_map<std::string_view, std::uint32_t> spelling_ids;
    const auto id_of = [&](const std::string& spelling) {
        const auto [known, added] = spelling_ids.try_emplace(spelling, 0);
        if (!added) return known->second;
        std::string path = relativize_to_roots(roots, spelling);
        const auto [entry, new_path] = path_ids.try_emplace(path, static_cast<std::uint32_t>(paths.size()));
        if (new_path) {
            // Both lists grow together, which keeps a path's number valid as an index into either.
            // The fixture test has to come before the path is moved away.
            fixtures.push_back(is_fixture_path(path));
            paths.push_back(std::move(path));
        }
        // Two spellings of one file end up with the same number here, so their imports are counted
        // together.
        return known->second = entry->second;
    };
    spelling_ids.reserve(snapshot.files.size() * 2);
    path_ids.reserve(snapshot.files.size() * 2);
    std::vector<std::uint64_t> imports;  // imported id above importer id
    imports.reserve(snapshot.edges.size());
    // A file's edges come one after another: its own number is looked up once.
    const std::string* last_from = nullptr;
    std::uint32_t from = 0;
    for (const snapshot::GraphEdge& edge : snapshot.edges) {
        if (last_from == nullptr || *last_from != edge.from) from = id_of(edge.from);
        last_from = &edge.from;
        const std::uint32_t to = id_of(edge.to);
        if (fixtures[from] || fixtures[to]) continue;
        // File 2 importing file 5 is stored as 5 << 32 | 2. Sorting then groups the entries by
        // imported file and puts repeated edges side by side, where unique drops them.
        imports.push_back(std::uint64_t{to} << 32 | from);
    }
    std::sort(imports.begin(), imports.end());
    imports.erase(std::unique(imports.begin(), imports.end()), imports.end());
    std::vector<std::pair<std::uint32_t, std::uint64_t>> counts;  // imported id, distinct importers
    for (const std::uint64_t import : imports) {
        const auto to = static_cast<std::uint32_t>(import >> 32);
        // Sorted input keeps one imported file's entries together, so comparing with the last
        // count is enough: (5,2), (5,7), (6,2) gives 5 two importers and 6 one.
        if (counts.empty() || counts.back().first != to) counts.emplace_back(to, 0);
        ++counts.back().second;
    }
    // Paths are distinct, so the tie-break leaves no equal pairs and the unstable partial sort
    // still gives the same order on each run.
    const auto ranked_before = [&paths](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : paths[a.first] < paths[b.first];
    };
    const std::size_t kept = std::min(counts.size(), kActivityHubs);
    std::partial_sort(counts.begin(), counts.begin() + static_cast<std::ptrdiff_t>(kept), counts.end(), ranked_before);
    std::vector<std::pair<std::string, std::uint64_t>> hubs;
    for (std::size_t index = 0; index < kept; ++index) hubs.emplace_back(paths[counts[index].first], counts[index].second);
    return hubs;
}

RepoActivity gather_repo_activity(const fs::path& project_root, const snapshot::Snapshot& snapshot) {
    RepoActivity activity;
    // Counted while a shared git answer may still be on its way.
    activity.hubs = import_hubs(snapshot);
    std::optional<RepoGitFacts> shared = shared_repo_git_facts(project_root);
    RepoGitFacts facts = shared ? std::move(*shared) : ask_repo_git_facts(project_root);
    activity.modified_files = std::move(facts.modified_files);
    activity.recent_files = std::move(facts.recent_files);
    activity.recent_commits = std::move(facts.recent_commits);
    activity.branch = std::move(facts.branch);
    if (activity.branch) activity.focus = branch_focus(*activity.branch);
    // An undetermined work tree also yields false here.
    activity.worktree_dirty = facts.worktree == snapshot::WorktreeState::Dirty;
    return activity;
}

}  // namespace corv::analyzer::findings
