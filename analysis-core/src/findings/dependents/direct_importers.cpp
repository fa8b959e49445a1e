#include "findings/dependents/direct_importers.h"

#include <algorithm>
#include <unordered_set>

#include "common/paths/paths.h"
#include "findings/slices/slice_paths.h"

namespace corv::analyzer::findings {

namespace {

constexpr std::string_view kReexportEdge = "reexport";
constexpr std::string_view kReexportLabel = "re-export";

}  // namespace

std::string_view importer_label(std::string_view edge_label) {
    return edge_label == kReexportEdge ? kReexportLabel : edge_label;
}

void DirectImporters::add(const snapshot::GraphEdge& edge) {
    const std::string_view from = paths::strip_leading_dot_slash(edge.from);
    const std::string_view to = paths::strip_leading_dot_slash(edge.to);
    if (from != to) by_target_[to].push_back({from, importer_label(edge.label)});
}

// Each list by file, each file once with the label of its first edge.
void DirectImporters::settle() {
    // Edges of one file mostly come together: most lists are sorted already.
    const auto by_file = [](const DirectImporter& a, const DirectImporter& b) { return a.file < b.file; };
    const auto same_file = [](const DirectImporter& a, const DirectImporter& b) { return a.file == b.file; };
    for (auto& [target, importers] : by_target_) {
        if (!std::is_sorted(importers.begin(), importers.end(), by_file)) {
            std::stable_sort(importers.begin(), importers.end(), by_file);
        }
        importers.erase(std::unique(importers.begin(), importers.end(), same_file), importers.end());
    }
}

DirectImporters::DirectImporters(const std::vector<snapshot::GraphEdge>& edges) {
    by_target_.reserve(edges.size());
    for (const snapshot::GraphEdge& edge : edges) add(edge);
    settle();
}

DirectImporters::DirectImporters(const std::vector<snapshot::GraphEdge>& edges,
                                 std::span<const std::string_view> targets) {
    std::unordered_set<std::string_view> wanted;
    for (const std::string_view target : targets) wanted.insert(paths::strip_leading_dot_slash(target));
    std::unordered_set<std::string_view> asked;
    // Each pass reads the edges into the files found so far and finds the
    // barrels among their importers, the next pass's files.
    for (std::size_t pass = 0; !wanted.empty() && pass < kBarrelCap; ++pass) {
        for (const snapshot::GraphEdge& edge : edges) {
            if (wanted.contains(paths::strip_leading_dot_slash(edge.to))) add(edge);
        }
        asked.insert(wanted.begin(), wanted.end());
        std::unordered_set<std::string_view> barrels;
        for (const std::string_view file : wanted) {
            const auto found = by_target_.find(file);
            if (found == by_target_.end()) continue;
            for (const DirectImporter& importer : found->second) {
                if (importer.label == kReexportLabel && !asked.contains(importer.file)) barrels.insert(importer.file);
            }
        }
        wanted = std::move(barrels);
    }
    settle();
}

std::span<const DirectImporter> DirectImporters::of(std::string_view path) const {
    const auto found = by_target_.find(paths::strip_leading_dot_slash(path));
    if (found == by_target_.end()) return {};
    return found->second;
}

std::vector<BarrelImporters> DirectImporters::barrel_importers(std::string_view path) const {
    const std::string_view target = paths::strip_leading_dot_slash(path);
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
    for (std::size_t next = 0; next < barrels.size() && next < kBarrelCap; ++next) {
        BarrelImporters group{.barrel = std::string(barrels[next]), .files = {}};
        for (const DirectImporter& importer : of(barrels[next])) {
            if (listed.insert(importer.file).second) group.files.emplace_back(importer.file);
        }
        add_barrels_of(barrels[next]);
        if (!group.files.empty()) groups.push_back(std::move(group));
    }
    return groups;
}

const snapshot::FileAnalysis* find_snapshot_file(const snapshot::Snapshot& snapshot, std::string_view typed) {
    const std::string wanted(paths::strip_leading_dot_slash(relativize_to_roots(snapshot.metadata.roots, typed)));
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        if (paths::strip_leading_dot_slash(file.path) == wanted) return &file;
    }
    return nullptr;
}

std::string file_not_found_message(std::string_view path) {
    return "File '" + std::string(path) + "' not found in snapshot";
}

}  // namespace corv::analyzer::findings
