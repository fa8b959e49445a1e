/*
 * Turns what a request names into snapshot paths, a project root and a commit. A file argument is
 * made relative to the roots and then matched in widening steps: the exact path, its suffixes, and
 * last the bare file name, where importer counts choose between candidates. request_target_files
 * keeps the relative text when no step matches, so a request with a file yields exactly one
 * target. The functions share no state.
 */
#include "findings/context/request_targets.h"

#include <algorithm>
#include <tuple>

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

// The result points into snapshot.files, so it is valid only while that list stays alive and
// unchanged.
const snapshot::FileAnalysis* pack_file_record(const snapshot::Snapshot& snapshot, std::string_view path) {
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        if (file.path == path) return &file;
    }
    return nullptr;
}

std::optional<std::string> matched_files_for_request(const snapshot::Snapshot& snapshot, std::string_view file) {
    // An exact path needs no index.
    const std::string rel = relative_path_in_roots(snapshot.metadata.roots, file);
    if (pack_file_record(snapshot, rel) != nullptr) return rel;
    // The result owns its text, so it does not depend on the index passed here living on after the
    // call.
    return matched_files_for_request(snapshot, snapshot_file_index(snapshot), file);
}

std::optional<std::string> matched_files_for_request(const snapshot::Snapshot& snapshot, const SnapshotFileIndex& index,
                                                     std::string_view file) {
    const std::string rel = relative_path_in_roots(snapshot.metadata.roots, file);
    if (index.record(rel) != nullptr) return rel;
    // Each round drops one more leading directory, so the longest suffix wins: "repo/src/a.cpp"
    // tries "src/a.cpp" and then "a.cpp". That last try matches only a file at the top level;
    // files deeper down are left to the name search below.
    for (std::size_t slash = rel.find('/'); slash != std::string::npos; slash = rel.find('/', slash + 1)) {
        const std::string_view suffix = std::string_view(rel).substr(slash + 1);
        if (index.record(suffix) != nullptr) return std::string(suffix);
    }
    const std::optional<std::string_view> name = file_name_of(file);
    if (!name) return std::nullopt;
    std::vector<std::string_view> candidates;
    for (const snapshot::FileAnalysis& analysis : snapshot.files) {
        // The name is known to be present here, so a snapshot path without a file name cannot
        // match by both sides being empty.
        if (file_name_of(analysis.path) == name) candidates.push_back(analysis.path);
    }
    if (candidates.empty()) return std::nullopt;
    const auto rank = [&index](std::string_view path) {
        // Inverting the bits reverses the order of the counts, so the smallest tuple has the most
        // importers: ~3 is below ~1. Next come fewer slashes, then the shorter path, and the path
        // itself settles what is left.
        return std::make_tuple(~index.importers(path), std::count(path.begin(), path.end(), '/'), path.size(), path);
    };
    return std::string(*std::min_element(candidates.begin(), candidates.end(),
                                         [&rank](std::string_view a, std::string_view b) { return rank(a) < rank(b); }));
}

namespace {

// Holds the rules common to both overloads, which differ only in how they match a file: one uses
// the caller's index, the other gets one if the exact path fails.
template <class Match>
std::vector<std::string> target_files(const ContextOptions& request, const snapshot::Snapshot& snapshot, Match match) {
    if (!request.file) {
        std::vector<std::string> all;
        all.reserve(snapshot.files.size());
        for (const snapshot::FileAnalysis& file : snapshot.files) all.push_back(file.path);
        return all;
    }
    if (std::optional<std::string> matched = match(*request.file)) return {*matched};
    // An unmatched file is still returned, so callers must be ready for a target that has no
    // snapshot record.
    return {relative_path_in_roots(snapshot.metadata.roots, *request.file)};
}

}  // namespace

std::vector<std::string> request_target_files(const ContextOptions& request, const snapshot::Snapshot& snapshot) {
    return target_files(request, snapshot, [&snapshot](std::string_view file) { return matched_files_for_request(snapshot, file); });
}

std::vector<std::string> request_target_files(const ContextOptions& request, const snapshot::Snapshot& snapshot,
                                              const SnapshotFileIndex& index) {
    return target_files(request, snapshot, [&](std::string_view file) { return matched_files_for_request(snapshot, index, file); });
}

std::filesystem::path context_project_root(const ContextOptions& request) {
    const std::filesystem::path root(request.project.value_or("."));
    // An existing snapshot is looked for first. Picking a root before that could lead the request
    // away from the snapshot it is meant to read.
    if (std::optional<std::filesystem::path> found = snapshot::find_snapshot_root(root)) return *found;
    return snapshot::pick_project_root({root}, false);
}

// ask_repo_git_facts runs this on a separate thread, so it must stay free of unguarded shared
// state.
std::optional<std::string> context_git_head(const std::filesystem::path& directory) {
    const std::optional<std::string> output = snapshot::run_git(directory, {"rev-parse", "HEAD"});
    if (!output) return std::nullopt;
    const std::string_view head = text::trim(*output);
    // Empty output counts as no answer, so callers never receive an empty commit hash.
    if (head.empty()) return std::nullopt;
    return std::string(head);
}

}  // namespace corv::analyzer::findings
