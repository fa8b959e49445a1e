/*
 * Finds where and by which texts one snapshot file imports another. `FileNameIndex` maps the last
 * component of a path stem to positions in the file vector, and both lookups confirm those
 * candidates with `paths_match`. The index stores positions, not files, so it must be used with
 * the vector it was built from, in the same order.
 */
#include "language-server/src/snapshot/import_site.h"

#include <algorithm>
#include <string>

#include "common/paths/paths.h"
#include "language-server/src/snapshot/paths_match.h"

namespace corv::lsp::snapshot_state {

namespace {

// Two stems that match share this text.
std::string_view last_piece(std::string_view path) {
    const std::string_view stem = paths::query_target_stem(path);
    const std::size_t slash = stem.rfind('/');
    // For the stem "src/ui/button" this is "button"; a stem without a slash is taken whole.
    return slash == std::string_view::npos ? stem : stem.substr(slash + 1);
}

}  // namespace

FileNameIndex::FileNameIndex(const std::vector<snapshot::FileAnalysis>& files) {
    // Positions are appended in ascending order, which is what lets the lookups speak of a first
    // matching file.
    for (std::size_t at = 0; at < files.size(); ++at) by_name_[std::string(last_piece(files[at].path))].push_back(at);
}

const std::vector<std::size_t>& FileNameIndex::candidates(std::string_view path) const {
    const auto found = by_name_.find(last_piece(path));
    // An unknown name yields the empty member, so the returned reference stays valid as long as
    // the index does.
    return found == by_name_.end() ? none_ : found->second;
}

std::optional<std::uint64_t> find_import_site(const std::vector<snapshot::FileAnalysis>& files,
                                              const FileNameIndex& index, std::string_view from, std::string_view to) {
    for (const std::size_t at : index.candidates(from)) {
        const snapshot::FileAnalysis& file = files[at];
        // A shared last component is not enough: "a/x" and "b/x" are in one candidate list but do
        // not match.
        if (!paths_match(file.path, from)) continue;
        for (const snapshot::ImportEntry& entry : file.imports) {
            // The source is tried even when a resolved path exists but does not match;
            // `import_specifiers` falls back to it only when there is no resolved path.
            const bool leads_there =
                (entry.resolved_path && paths_match(*entry.resolved_path, to)) || paths_match(entry.source, to);
            if (leads_there) return entry.line;
        }
    }
    return std::nullopt;
}

std::vector<std::string> import_specifiers(const std::vector<snapshot::FileAnalysis>& files,
                                           const FileNameIndex& index, std::string_view from,
                                           const std::function<bool(std::string_view)>& leads_to) {
    std::vector<std::string> specifiers;
    const auto add = [&](const std::string& specifier) {
        // The linear search keeps the order of first appearance, which a set would lose.
        if (!specifier.empty() && std::find(specifiers.begin(), specifiers.end(), specifier) == specifiers.end()) {
            specifiers.push_back(specifier);
        }
    };
    for (const std::size_t at : index.candidates(from)) {
        const snapshot::FileAnalysis& file = files[at];
        if (!paths_match(file.path, from)) continue;
        for (const snapshot::ImportEntry& entry : file.imports) {
            if (leads_to(entry.resolved_path ? *entry.resolved_path : entry.source)) {
                add(entry.source_raw.empty() ? entry.source : entry.source_raw);
            }
        }
        for (const snapshot::ReexportEntry& entry : file.reexports) {
            if (leads_to(entry.resolved ? *entry.resolved : entry.source)) add(entry.source);
        }
        // Stops at the first matching file even if it gave no specifier.
        break;
    }
    return specifiers;
}

}  // namespace corv::lsp::snapshot_state
