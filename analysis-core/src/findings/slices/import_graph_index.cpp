#include "findings/slices/import_graph_index.h"

#include "findings/slices/slice_paths.h"

namespace corv::analyzer::findings {

bool mark_visited(PathSet& visited, std::string_view path) {
    const std::string_view stem = strip_source_extension(path);
    if (visited.contains(path) || visited.contains(stem)) return false;
    visited.insert(path);
    visited.insert(stem);
    return true;
}

ImportGraphIndex::ImportGraphIndex(const snapshot::Snapshot& snapshot) : snapshot_(snapshot) {
    forward_.reserve(snapshot.files.size() * 2);
    reverse_.reserve(snapshot.files.size() * 2);
    for (const snapshot::GraphEdge& edge : snapshot.edges) {
        const std::string_view from = edge.from;
        const std::string_view to = edge.to;
        forward_[from].push_back(to);
        reverse_[to].push_back(from);
        if (const std::string_view stem = strip_source_extension(from); stem != from) forward_[stem].push_back(to);
        if (const std::string_view stem = strip_source_extension(to); stem != to) reverse_[stem].push_back(from);
    }
    file_by_path_.reserve(snapshot.files.size() * 2);
    for (std::size_t i = 0; i < snapshot.files.size(); ++i) {
        const std::string_view path = snapshot.files[i].path;
        // emplace keeps the first file of a key: the one a linear scan finds.
        file_by_path_.emplace(path, i);
        file_by_path_.emplace(strip_source_extension(path), i);
    }
}

std::vector<std::string_view> ImportGraphIndex::neighbours(const Adjacency& map, std::string_view path) {
    std::vector<std::string_view> found;
    if (auto it = map.find(path); it != map.end()) found = it->second;
    if (const std::string_view stem = strip_source_extension(path); stem != path) {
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

}  // namespace corv::analyzer::findings
