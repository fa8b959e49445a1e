#include "findings/context/request_targets.h"

#include <algorithm>
#include <forward_list>
#include <tuple>
#include <unordered_set>

#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "findings/slices/slice_paths.h"
#include "snapshot/git_state.h"
#include "snapshot/project_root.h"
#include "snapshot/snapshot_store.h"

namespace corv::analyzer::findings {

namespace {

// The last normal component, a trailing "/" ignored; nothing for "..", "."
// or an empty text.
std::optional<std::string_view> file_name_of(std::string_view path) {
    while (path.ends_with('/')) path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name;
}

}  // namespace

std::string relative_path_in_roots(const std::vector<std::string>& roots, std::string_view path) {
    return relativize_to_roots(roots, text::trim_start_matches(path, "./"));
}

const snapshot::FileAnalysis* pack_file_record(const snapshot::Snapshot& snapshot, std::string_view path) {
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        if (file.path == path) return &file;
    }
    return nullptr;
}

ImporterCounts snapshot_file_index(const snapshot::Snapshot& snapshot) {
    const std::vector<std::string>& roots = snapshot.metadata.roots;
    // Paths as numbers, and each (imported, importer) pair once: sorting
    // number pairs is cheaper than a set of texts per file. A stored path
    // that relativising leaves as it is keeps its own text.
    std::unordered_map<std::string_view, std::uint64_t> ids;
    ids.reserve(snapshot.files.size() + snapshot.edges.size() / 2);
    std::forward_list<std::string> rewritten;
    std::vector<std::string_view> paths;
    const auto id_of_text = [&](std::string_view path) {
        const auto [found, added] = ids.try_emplace(path, paths.size());
        if (added) paths.push_back(path);
        return found->second;
    };
    const auto id_of = [&](std::string_view path) {
        if (path.starts_with('/') || path.starts_with("./") || path.find('\\') != std::string_view::npos) {
            path = rewritten.emplace_front(relativize_to_roots(roots, path));
        }
        return id_of_text(path);
    };
    for (const snapshot::FileAnalysis& file : snapshot.files) id_of_text(file.path);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> links;
    links.reserve(snapshot.edges.size());
    const snapshot::GraphEdge* previous = nullptr;
    for (const snapshot::GraphEdge& edge : snapshot.edges) {
        // A file's edges mostly come together: its number once.
        const std::uint64_t from = previous && previous->from == edge.from ? links.back().second : id_of(edge.from);
        links.emplace_back(id_of(edge.to), from);
        previous = &edge;
    }
    std::sort(links.begin(), links.end());
    links.erase(std::unique(links.begin(), links.end()), links.end());
    std::vector<std::uint64_t> counts(paths.size(), 0);
    for (const auto& link : links) ++counts[link.first];
    ImporterCounts counted;
    counted.reserve(paths.size());
    for (std::size_t id = 0; id < paths.size(); ++id) counted.emplace(std::string(paths[id]), counts[id]);
    return counted;
}

std::optional<std::string> matched_files_for_request(const snapshot::Snapshot& snapshot, std::string_view file) {
    const std::string rel = relative_path_in_roots(snapshot.metadata.roots, file);
    std::unordered_set<std::string_view> paths;
    for (const snapshot::FileAnalysis& analysis : snapshot.files) paths.insert(analysis.path);
    if (paths.contains(rel)) return rel;
    for (std::size_t slash = rel.find('/'); slash != std::string::npos; slash = rel.find('/', slash + 1)) {
        const std::string_view suffix = std::string_view(rel).substr(slash + 1);
        if (paths.contains(suffix)) return std::string(suffix);
    }
    const std::optional<std::string_view> name = file_name_of(file);
    if (!name) return std::nullopt;
    std::vector<std::string_view> candidates;
    for (const snapshot::FileAnalysis& analysis : snapshot.files) {
        if (file_name_of(analysis.path) == name) candidates.push_back(analysis.path);
    }
    if (candidates.empty()) return std::nullopt;
    const ImporterCounts counts = snapshot_file_index(snapshot);
    const auto rank = [&counts](std::string_view path) {
        const auto found = counts.find(std::string(path));
        const std::uint64_t importers = found == counts.end() ? 0 : found->second;
        return std::make_tuple(~importers, std::count(path.begin(), path.end(), '/'), path.size(), path);
    };
    return std::string(*std::min_element(candidates.begin(), candidates.end(),
                                         [&rank](std::string_view a, std::string_view b) { return rank(a) < rank(b); }));
}

std::vector<std::string> request_target_files(const ContextOptions& request, const snapshot::Snapshot& snapshot) {
    if (!request.file) {
        std::vector<std::string> all;
        all.reserve(snapshot.files.size());
        for (const snapshot::FileAnalysis& file : snapshot.files) all.push_back(file.path);
        return all;
    }
    if (std::optional<std::string> matched = matched_files_for_request(snapshot, *request.file)) return {*matched};
    return {relative_path_in_roots(snapshot.metadata.roots, *request.file)};
}

std::filesystem::path context_project_root(const ContextOptions& request) {
    const std::filesystem::path root(request.project.value_or("."));
    if (std::optional<std::filesystem::path> found = snapshot::find_snapshot_root(root)) return *found;
    return snapshot::pick_project_root({root}, false);
}

std::optional<std::string> context_git_head(const std::filesystem::path& directory) {
    const std::optional<std::string> output = snapshot::run_git(directory, {"rev-parse", "HEAD"});
    if (!output) return std::nullopt;
    const std::string_view head = text::trim(*output);
    if (head.empty()) return std::nullopt;
    return std::string(head);
}

}  // namespace corv::analyzer::findings
