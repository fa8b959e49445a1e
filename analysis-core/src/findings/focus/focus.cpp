/*
 * Gathers a directory's surroundings in one pass over the snapshot's files, followed by walks over
 * its import graph. The core files come first, because they seed both the breadth-first walk to
 * dependencies and the one-step search for importers. Bridges are then matched with the same
 * directory test, and the lists are sorted and totalled at the end.
 */
#include "findings/focus/focus.h"

#include <deque>
#include <unordered_set>
#include <utility>

#include "findings/slices/import_graph_index.h"
#include "findings/slices/slice_paths.h"
#include "findings/slices/touching_bridges.h"

namespace corv::analyzer::findings {

std::string normalize_dir_path(std::string_view dir) {
    std::string text = normalize_typed_path(dir);
    while (text.ends_with('/')) text.pop_back();
    // If only slashes were left, the result is empty, which `path_in_dir` takes as containing
    // every path.
    return text;
}

bool path_in_dir(std::string_view path, std::string_view normalized_dir) {
    if (normalized_dir.empty() || normalized_dir == ".") return true;
    const std::string normalized = normalize_typed_path(path);
    if (!std::string_view(normalized).starts_with(normalized_dir)) return false;
    // The prefix must end at a component boundary: "src/app" contains "src/app/x.ts" but not
    // "src/apple.ts". The index is in range, because a longer text is all that remains once the
    // sizes differ.
    return normalized.size() == normalized_dir.size() || normalized[normalized_dir.size()] == '/';
}

std::optional<FocusResult> gather_core_deps_consumers(const snapshot::Snapshot& snapshot, std::string_view dir,
                                                      std::uint64_t depth, bool with_consumers) {
    FocusResult focus;
    focus.target = normalize_dir_path(dir);
    // This view points into `focus.target`, so the target must stay unchanged while `in_dir` is in
    // use.
    const std::string_view inside = focus.target;
    const auto in_dir = [inside](std::string_view path) { return path_in_dir(path, inside); };

    PathSet visited;
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        if (!in_dir(file.path)) continue;
        focus.core.push_back(new_slice_file(file, "core", 0));
        // Both spellings are marked, with and without the extension, because an import may name
        // the file either way.
        visited.insert(file.path);
        visited.insert(strip_source_extension(file.path));
    }
    if (focus.core.empty()) return std::nullopt;
    for (const snapshot::GraphEdge& edge : snapshot.edges) {
        if (in_dir(edge.from) && in_dir(edge.to)) ++focus.internal_edges;
    }

    const ImportGraphIndex index(snapshot);
    std::deque<std::pair<std::string_view, std::uint64_t>> queue;
    for (const SliceFile& core : focus.core) {
        for (std::string_view dependency : index.importees(core.path)) {
            if (!in_dir(dependency) && mark_visited(visited, dependency)) queue.emplace_back(dependency, 1);
        }
    }
    while (!queue.empty()) {
        const auto [path, at] = queue.front();
        queue.pop_front();
        // With a depth of 0 the direct imports queued above are discarded here, so `deps` stays
        // empty.
        if (at > depth) continue;
        // A path with no snapshot file is not listed, but its importees are still followed.
        if (const snapshot::FileAnalysis* file = index.file(path)) focus.deps.push_back(new_slice_file(*file, "deps", at));
        if (at >= depth) continue;
        for (std::string_view dependency : index.importees(path)) {
            // There is no `in_dir` test here; the core files were marked before the walk, so an
            // import leading back to them does not list them as dependencies.
            if (mark_visited(visited, dependency)) queue.emplace_back(dependency, at + 1);
        }
    }

    if (with_consumers) {
        std::vector<std::string_view> importers;
        // Kept apart from `visited`, so a file that is both imported by the core and imports it
        // appears in both lists.
        PathSet seen;
        for (const SliceFile& core : focus.core) {
            for (std::string_view importer : index.importers(core.path)) {
                if (!in_dir(importer) && seen.insert(importer).second) importers.push_back(importer);
            }
        }
        // Different importer spellings can resolve to one file record; comparing record pointers
        // lists it once.
        std::unordered_set<const snapshot::FileAnalysis*> listed;
        for (std::string_view importer : importers) {
            const snapshot::FileAnalysis* file = index.file(importer);
            if (file != nullptr && listed.insert(file).second) {
                focus.consumers.push_back(new_slice_file(*file, "consumers", 1));
            }
        }
    }

    TouchingBridges bridges = find_touching_bridges(snapshot, in_dir);
    focus.command_bridges = std::move(bridges.command_bridges);
    focus.event_bridges = std::move(bridges.event_bridges);

    sort_by_path(focus.core);
    sort_by_depth_then_path(focus.deps);
    sort_by_path(focus.consumers);
    focus.stats = slice_stats(focus.core, focus.deps, focus.consumers);
    return focus;
}

}  // namespace corv::analyzer::findings
