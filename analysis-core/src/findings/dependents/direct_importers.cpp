/*
 * Turns the graph's edges into a compact list of importers per target and answers questions from
 * it. One constructor indexes every edge; the other first marks the edges that lead to the given
 * targets, directly or through re-exporting barrels, and both hand over to index. Paths lose their
 * leading "./" on the way in and on lookup, so both spellings meet. The barrel search then walks
 * the finished index breadth first.
 */
#include "findings/dependents/direct_importers.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <unordered_set>

#include "common/paths/paths.h"
#include "findings/slices/slice_paths.h"

namespace corv::analyzer::findings {

namespace {

// barrel_importers recognises a barrel by comparing with this text, so labels must pass through
// importer_label before they are stored.
constexpr std::string_view kReexportLabel = "re-export";

}  // namespace

std::string_view importer_label(std::string_view edge_label) {
    return snapshot::is_reexport_label(edge_label) ? kReexportLabel : edge_label;
}

void DirectImporters::index(const std::vector<snapshot::GraphEdge>& edges, const std::vector<std::uint8_t>* taken) {
    constexpr std::uint32_t kLeftOut = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> target_of(edges.size(), kLeftOut);
    std::vector<std::uint32_t> counts;
    ids_.reserve(taken == nullptr ? edges.size() : 16);
    for (std::size_t at = 0; at < edges.size(); ++at) {
        if (taken != nullptr && (*taken)[at] == 0) continue;
        const snapshot::GraphEdge& edge = edges[at];
        const std::string_view to = paths::strip_leading_dot_slash(edge.to);
        // A file importing itself is dropped, also when its two spellings differ, as in "./a.ts"
        // and "a.ts".
        if (paths::strip_leading_dot_slash(edge.from) == to) continue;
        const auto [found, added] = ids_.try_emplace(to, static_cast<std::uint32_t>(counts.size()));
        if (added) counts.push_back(0);
        ++counts[found->second];
        target_of[at] = found->second;
    }
    // One start per target plus a closing end: counts of 2 and 1 give 0, 2, 3. of_id needs that
    // extra entry to size the last target's span.
    starts_.assign(counts.size() + 1, 0);
    for (std::size_t id = 0; id < counts.size(); ++id) starts_[id + 1] = starts_[id] + counts[id];
    importers_.resize(starts_.back());
    std::vector<std::uint32_t> next(starts_.begin(), starts_.end() - 1);
    for (std::size_t at = 0; at < edges.size(); ++at) {
        if (target_of[at] == kLeftOut) continue;
        // Edges are placed in their original order, which the choice of each file's first label
        // below depends on.
        importers_[next[target_of[at]]++] = {paths::strip_leading_dot_slash(edges[at].from),
                                             importer_label(edges[at].label)};
    }
    // Each target's importers by file, each file once with the label of its
    // first edge. Edges of one file mostly come together: most are sorted.
    const auto by_file = [](const DirectImporter& a, const DirectImporter& b) { return a.file < b.file; };
    const auto same_file = [](const DirectImporter& a, const DirectImporter& b) { return a.file == b.file; };
    std::vector<DirectImporter> kept;
    kept.reserve(importers_.size());
    std::uint32_t begin = 0;
    for (std::size_t id = 0; id < counts.size(); ++id) {
        const auto first = importers_.begin() + starts_[id];
        const auto last = importers_.begin() + starts_[id + 1];
        // The sort must be stable: unique_copy keeps the first of equal files, and that has to be
        // the one from the earliest edge.
        if (!std::is_sorted(first, last, by_file)) std::stable_sort(first, last, by_file);
        std::unique_copy(first, last, std::back_inserter(kept), same_file);
        // The start is rewritten for the shortened list once the old range has been read; the next
        // entry still holds its old value for the next round. With importers A, A, B and then C,
        // starts of 0, 3, 4 become 0, 2, 3.
        starts_[id] = begin;
        begin = static_cast<std::uint32_t>(kept.size());
    }
    starts_.back() = begin;
    importers_ = std::move(kept);
}

DirectImporters::DirectImporters(const std::vector<snapshot::GraphEdge>& edges) { index(edges, nullptr); }

DirectImporters::DirectImporters(const std::vector<snapshot::GraphEdge>& edges,
                                 std::span<const std::string_view> targets) {
    std::unordered_set<std::string_view> wanted;
    for (const std::string_view target : targets) wanted.insert(paths::strip_leading_dot_slash(target));
    // Each pass takes the edges into the files found so far; the barrels
    // among their importers are the next pass's files.
    std::vector<std::uint8_t> taken(edges.size(), 0);
    std::unordered_set<std::string_view> asked;
    for (std::size_t pass = 0; !wanted.empty() && pass < kBarrelCap; ++pass) {
        std::unordered_set<std::string_view> barrels;
        for (std::size_t at = 0; at < edges.size(); ++at) {
            if (!wanted.contains(paths::strip_leading_dot_slash(edges[at].to))) continue;
            taken[at] = 1;
            const std::string_view from = paths::strip_leading_dot_slash(edges[at].from);
            // Files already asked about or being asked about are left out, so barrels re-exporting
            // each other do not keep the passes going.
            if (snapshot::is_reexport_label(edges[at].label) && !asked.contains(from) && !wanted.contains(from)) {
                barrels.insert(from);
            }
        }
        asked.insert(wanted.begin(), wanted.end());
        wanted = std::move(barrels);
    }
    index(edges, &taken);
}

std::span<const DirectImporter> DirectImporters::of(std::string_view path) const {
    const auto found = ids_.find(paths::strip_leading_dot_slash(path));
    if (found == ids_.end()) return {};
    return of_id(found->second);
}

std::vector<BarrelImporters> DirectImporters::barrel_importers(std::string_view path) const {
    const std::string_view target = paths::strip_leading_dot_slash(path);
    // The target and its direct importers count as listed from the start, so no group repeats
    // them.
    std::unordered_set<std::string_view> listed{target};
    for (const DirectImporter& importer : of(target)) listed.insert(importer.file);
    std::vector<std::string_view> barrels;
    std::unordered_set<std::string_view> met{target};
    const auto add_barrels_of = [&](std::string_view file) {
        for (const DirectImporter& importer : of(file)) {
            if (importer.label == kReexportLabel && met.insert(importer.file).second) barrels.push_back(importer.file);
        }
    };
    add_barrels_of(target);
    std::vector<BarrelImporters> groups;
    // Goes by index because add_barrels_of appends to the list during the walk, so barrels of
    // barrels are visited in turn. If b re-exports the target, and c, d import b while d also
    // imports the target, the group for b holds c alone.
    for (std::size_t next = 0; next < barrels.size() && next < kBarrelCap; ++next) {
        BarrelImporters group{.barrel = std::string(barrels[next]), .files = {}};
        for (const DirectImporter& importer : of(barrels[next])) {
            if (listed.insert(importer.file).second) group.files.emplace_back(importer.file);
        }
        // Done even when the group is empty, since a barrel that adds no file may still be
        // re-exported by one that does.
        add_barrels_of(barrels[next]);
        if (!group.files.empty()) groups.push_back(std::move(group));
    }
    return groups;
}

const snapshot::FileAnalysis* find_snapshot_file(const snapshot::Snapshot& snapshot, std::string_view typed) {
    const std::string wanted(paths::strip_leading_dot_slash(relativize_to_roots(snapshot.metadata.roots, typed)));
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        // The first match wins, and the pointer leads into snapshot.files, so it is valid while
        // that vector is left unchanged.
        if (paths::strip_leading_dot_slash(file.path) == wanted) return &file;
    }
    return nullptr;
}

std::string file_not_found_message(std::string_view path) {
    return "File '" + std::string(path) + "' not found in snapshot";
}

}  // namespace corv::analyzer::findings
