/*
 * Finds the import cycles a document belongs to and the import line that ties it to each one. The
 * slot's snapshot is copied out first, then each classified cycle is matched against the document,
 * and a match becomes a CycleHit. Paths are compared through paths_match or the DocumentMatch, not
 * by plain equality, as their spellings may differ.
 */
#include "language-server/src/snapshot/cycle_hits.h"

#include <algorithm>

#include "common/paths/paths.h"
#include "common/text/text_hash.h"
#include "language-server/src/snapshot/paths_match.h"

namespace corv::lsp::snapshot_state {

// Three members give "3-way cycle".
std::string describe_cycle_size(std::size_t members) {
    return members == 2 ? std::string("bidirectional") : std::to_string(members) + "-way cycle";
}

std::optional<std::uint64_t> cycle_import_line(const snapshot::Snapshot& snapshot, const FileNameIndex& names,
                                               const std::vector<std::string>& members, std::string_view member) {
    std::vector<std::string_view> candidates;
    text::TextSet stems;
    const auto add = [&](std::string_view candidate) {
        // Candidates with the same stem count as one target, and the first spelling seen is kept.
        if (stems.insert(std::string(paths::query_target_stem(candidate))).second) candidates.push_back(candidate);
    };
    const auto is_member = [&](std::string_view path) {
        return std::any_of(members.begin(), members.end(), [&](const std::string& m) { return paths_match(m, path); });
    };
    const auto self = std::find_if(members.begin(), members.end(), [&](const std::string& m) { return paths_match(m, member); });
    // In the chain a, b, c, the successor of b is c, and c wraps round to a.
    if (self != members.end()) add(std::next(self) == members.end() ? members.front() : *std::next(self));
    for (const snapshot::GraphEdge& edge : snapshot.edges) {
        if (paths_match(edge.from, member) && is_member(edge.to)) add(edge.to);
    }
    // Order matters: the chain's successor is tried before the edge targets, and the first site
    // found wins.
    for (const std::string_view candidate : candidates) {
        if (const auto line = find_import_site(snapshot.files, names, member, candidate)) return line;
    }
    // No line is a valid outcome; describe_cycle still reports the hit.
    return std::nullopt;
}

std::optional<CycleHit> describe_cycle(const analyzer::findings::CycleClassification& classified,
                                       const DocumentMatch& document, const snapshot::Snapshot& snapshot,
                                       const FileNameIndex& names) {
    const std::vector<std::string>& cycle = classified.nodes;
    const auto matched = std::find_if(cycle.begin(), cycle.end(), [&](const std::string& m) { return document(m); });
    if (matched == cycle.end()) return std::nullopt;
    // Leaves out the document itself, so an import that resolves to its own path adds no
    // specifier.
    const auto other_member = [&](std::string_view path) {
        return !paths_match(*matched, path) &&
               std::any_of(cycle.begin(), cycle.end(), [&](const std::string& m) { return paths_match(m, path); });
    };
    return CycleHit{cycle_import_line(snapshot, names, cycle, *matched), cycle, describe_cycle_size(cycle.size()),
                    import_specifiers(snapshot.files, names, *matched, other_member), classified.compilability};
}

std::vector<CycleHit> cycle_hits_of(const EditorSnapshot& loaded, const DocumentMatch& document) {
    std::vector<CycleHit> hits;
    for (const analyzer::findings::CycleClassification& cycle : loaded.passes->cycles()) {
        if (auto hit = describe_cycle(cycle, document, *loaded.snapshot, loaded.passes->file_names())) {
            hits.push_back(std::move(*hit));
        }
    }
    return hits;
}

std::vector<CycleHit> cycles_through_file(const backend::SnapshotSlot& slot, std::string_view document_path) {
    // The loaded copy stays in this local while the hits are built, and they own their strings.
    const std::optional<EditorSnapshot> loaded = editor_snapshot(slot);
    if (!loaded) return {};
    return cycle_hits_of(*loaded, DocumentMatch(document_path, loaded->root));
}

}  // namespace corv::lsp::snapshot_state
