/*
 * Turns a snapshot's files and edges into hash tables, then answers path questions by lookup. The
 * constructor fills every table; the query methods only read them. Neighbour lists and the file
 * table carry an extra key without the source extension, so an edge that names "src/a" can still
 * reach the file "src/a.ts". File and edge tables store positions in the snapshot's lists, which
 * must therefore keep their order.
 */
#include "findings/slices/import_graph_index.h"

#include "common/concurrency/indexed_tasks.h"
#include "findings/slices/slice_paths.h"

namespace corv::analyzer::findings {

bool mark_visited(PathSet& visited, std::string_view path) {
    const std::string_view stem = strip_source_extension(path);
    // Both forms are tested before either is inserted: after "a.ts" the set holds "a.ts" and "a",
    // so "a.tsx" is refused through its stem. The set keeps views, so the text behind `path` must
    // outlive it.
    if (visited.contains(path) || visited.contains(stem)) return false;
    visited.insert(path);
    visited.insert(stem);
    return true;
}

// The two directions, the path indexes and the edges by their source are
// built side by side.
ImportGraphIndex::ImportGraphIndex(const snapshot::Snapshot& snapshot) : snapshot_(snapshot) {
    const auto link = [&](Adjacency& map, bool forward) {
        map.reserve(snapshot.files.size() * 2);
        for (const snapshot::GraphEdge& edge : snapshot.edges) {
            const std::string_view key = forward ? edge.from : edge.to;
            const std::string_view other = forward ? edge.to : edge.from;
            map[key].push_back(other);
            // Without the inequality test, a key that has no known extension would receive each
            // neighbour twice.
            if (const std::string_view stem = strip_source_extension(key); stem != key) map[stem].push_back(other);
        }
    };
    const auto index_paths = [&] {
        file_by_path_.reserve(snapshot.files.size() * 2);
        for (std::size_t i = 0; i < snapshot.files.size(); ++i) {
            const std::string_view path = snapshot.files[i].path;
            // emplace keeps the first file of a key: the one a linear scan finds.
            file_by_path_.emplace(path, i);
            // Stems share the table with full paths: with "a.ts" before "a.tsx", the key "a" stays
            // with "a.ts".
            file_by_path_.emplace(strip_source_extension(path), i);
        }
    };
    const auto index_typed_paths = [&] {
        file_by_typed_path_.reserve(snapshot.files.size());
        for (std::size_t i = 0; i < snapshot.files.size(); ++i) {
            file_by_typed_path_.emplace(normalize_typed_path(snapshot.files[i].path), i);
        }
    };
    const auto index_edge_sources = [&] {
        edges_from_.reserve(snapshot.files.size());
        for (std::size_t i = 0; i < snapshot.edges.size(); ++i) edges_from_[snapshot.edges[i].from].push_back(i);
    };
    // Each part writes only its own member and reads the shared snapshot, so the parts need no
    // lock. The count must match the tests below: a part left out would leave its table empty, or
    // `direct_` without the value that direct_importers() dereferences.
    concurrency::run_indexed_tasks(6, 0, [&](std::size_t part) {
        if (part == 0) link(forward_, true);
        if (part == 1) link(reverse_, false);
        if (part == 2) index_paths();
        if (part == 3) index_typed_paths();
        if (part == 4) index_edge_sources();
        if (part == 5) direct_.emplace(snapshot.edges);
        return true;
    });
}

std::vector<std::string_view> ImportGraphIndex::neighbours(const Adjacency& map, std::string_view path) {
    std::vector<std::string_view> found;
    if (auto it = map.find(path); it != map.end()) found = it->second;
    if (const std::string_view stem = strip_source_extension(path); stem != path) {
        // The stem's list already includes the neighbours of the full path, so one edge from
        // "a.ts" to "b.ts" makes importees("a.ts") return "b.ts" twice. Callers that need each
        // neighbour once must filter, as the dependency walk does with mark_visited.
        if (auto it = map.find(stem); it != map.end()) found.insert(found.end(), it->second.begin(), it->second.end());
    }
    return found;
}

std::vector<std::string_view> ImportGraphIndex::importees(std::string_view path) const {
    return neighbours(forward_, path);
}

std::vector<std::string_view> ImportGraphIndex::importers(std::string_view path) const {
    return neighbours(reverse_, path);
}

const snapshot::FileAnalysis* ImportGraphIndex::file(std::string_view path) const {
    auto it = file_by_path_.find(path);
    return it == file_by_path_.end() ? nullptr : &snapshot_.files[it->second];
}

const snapshot::FileAnalysis* ImportGraphIndex::typed_file(std::string_view normalized) const {
    // The map owns its keys as strings, so the lookup needs a string too.
    auto it = file_by_typed_path_.find(std::string(normalized));
    return it == file_by_typed_path_.end() ? nullptr : &snapshot_.files[it->second];
}

std::span<const std::size_t> ImportGraphIndex::edges_from(std::string_view path) const {
    // Only the exact path is looked up here, never the stem. The span refers to the index's own
    // vector and must not outlive the index.
    auto it = edges_from_.find(path);
    if (it == edges_from_.end()) return {};
    return it->second;
}

}  // namespace corv::analyzer::findings
