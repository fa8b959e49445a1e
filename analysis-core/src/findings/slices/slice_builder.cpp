/*
 * Resolves a typed target to one snapshot file, then gathers what surrounds it in the import
 * graph. The build_slice overloads differ in who supplies the index and the depth; each successful
 * call goes through slice_of, which walks dependencies breadth first, adds consumers and bridges,
 * then totals and sorts. Graph paths become slice files through the index, and a path that names
 * no file is left out of the lists.
 */
#include "findings/slices/slice_builder.h"

#include <deque>
#include <utility>

#include "common/memory/leave_to_exit.h"
#include "findings/slices/import_graph_index.h"
#include "findings/slices/slice_paths.h"
#include "findings/slices/touching_bridges.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::analyzer::findings {

namespace {

// An exact match wins at once, even when partial matches were collected before it. Partial matches
// work both ways: typed "slices/a.ts" finds stored "src/slices/a.ts", and typed "repo/src/a.ts"
// finds stored "src/a.ts". A single candidate is accepted, several give the warning and null, and
// none gives null silently.
const snapshot::FileAnalysis* match_target(const snapshot::Snapshot& snapshot, std::string_view typed) {
    const std::string target = relativize_to_roots(snapshot.metadata.roots, typed);
    std::vector<const snapshot::FileAnalysis*> candidates;
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        const std::string path = normalize_typed_path(file.path);
        if (path == target) return &file;
        if (ends_with_path(path, target) || ends_with_path(target, path)) candidates.push_back(&file);
    }
    if (candidates.size() == 1) return candidates.front();
    if (candidates.size() > 1) {
        std::string listed;
        for (const snapshot::FileAnalysis* file : candidates) {
            if (!listed.empty()) listed += ", ";
            listed += output::visible(file->path);
        }
        platform::write_stderr("[corvane][warn] Ambiguous slice target '" + output::visible(typed) + "': " + listed +
                               ". Provide a repo-relative path.\n");
    }
    return nullptr;
}

std::vector<SliceFile> collect_deps(const ImportGraphIndex& index, std::string_view core_path,
                                    std::uint64_t max_depth) {
    // The core file starts out visited, so an import cycle that leads back to it does not list it
    // as its own dependency.
    PathSet visited{core_path, strip_source_extension(core_path)};
    std::deque<std::pair<std::string_view, std::uint64_t>> queue;
    for (std::string_view dependency : index.importees(core_path)) {
        if (mark_visited(visited, dependency)) queue.emplace_back(dependency, 1);
    }
    std::vector<SliceFile> deps;
    while (!queue.empty()) {
        const auto [path, depth] = queue.front();
        queue.pop_front();
        // This matters only for a `max_depth` of 0, where the direct imports are already queued at
        // depth 1; deeper entries are stopped before they are queued.
        if (depth > max_depth) continue;
        // A path without a file is not listed, but its own importees are still walked below.
        if (const snapshot::FileAnalysis* file = index.file(path)) deps.push_back(new_slice_file(*file, "deps", depth));
        // With a limit of 2 and a chain core, a, b, c, the walk lists a at 1 and b at 2, and stops
        // here before c is queued.
        if (depth == max_depth) continue;
        for (std::string_view dependency : index.importees(path)) {
            // Marking on entry rather than on removal keeps a file from being queued twice. As the
            // queue is first in, first out, the depth recorded is the shortest one.
            if (mark_visited(visited, dependency)) queue.emplace_back(dependency, depth + 1);
        }
    }
    return deps;
}

// The consumers of the core file, all at depth 1.
std::vector<SliceFile> collect_consumers(const ImportGraphIndex& index, std::string_view core_path,
                                         ConsumerReach reach) {
    std::vector<SliceFile> consumers;
    const auto add = [&](std::string_view path) {
        // Importers that the index cannot resolve to a file are skipped, so this list may be
        // shorter than the importer list.
        if (const snapshot::FileAnalysis* file = index.file(path)) consumers.push_back(new_slice_file(*file, "consumers", 1));
    };
    const DirectImporters& importers = index.direct_importers();
    for (const DirectImporter& importer : importers.of(core_path)) add(importer.file);
    if (reach == ConsumerReach::through_barrels) {
        for (const BarrelImporters& group : importers.barrel_importers(core_path)) {
            for (const std::string& file : group.files) add(file);
        }
    }
    return consumers;
}

SliceResult slice_of(const snapshot::Snapshot& snapshot, const ImportGraphIndex& index,
                     const snapshot::FileAnalysis* core, std::uint64_t max_depth, bool with_consumers,
                     ConsumerReach reach) {
    const std::string_view core_path = core->path;
    const std::string_view core_stem = strip_source_extension(core_path);

    SliceResult slice;
    slice.target = core->path;
    slice.core.push_back(new_slice_file(*core, "core", 0));
    slice.deps = collect_deps(index, core_path, max_depth);
    if (with_consumers) slice.consumers = collect_consumers(index, core_path, reach);
    // Bridges are matched by stem as well, so one recorded for "a.ts" also touches a core file
    // "a.tsx".
    TouchingBridges bridges = find_touching_bridges(snapshot, [&](std::string_view path) {
        return path == core_path || strip_source_extension(path) == core_stem;
    });
    slice.command_bridges = std::move(bridges.command_bridges);
    slice.event_bridges = std::move(bridges.event_bridges);

    // The totals depend only on counts and sums, so they may be taken before sorting. They must
    // follow the collection of consumers, which count as zero when not asked for.
    slice.stats = slice_stats(slice.core, slice.deps, slice.consumers);
    sort_by_depth_then_path(slice.deps);
    sort_by_path(slice.consumers);
    return slice;
}

}  // namespace

std::optional<SliceResult> build_slice(const snapshot::Snapshot& snapshot, std::string_view target,
                                       std::uint64_t max_depth, bool with_consumers) {
    const snapshot::FileAnalysis* core = match_target(snapshot, target);
    if (core == nullptr) return std::nullopt;
    // Built only after the target has matched, so a failed lookup does not pay for an index.
    ImportGraphIndex index(snapshot);
    SliceResult slice = slice_of(snapshot, index, core, max_depth, with_consumers, ConsumerReach::direct);
    // The index is given up only once the slice is complete. The slice owns its strings and keeps
    // no view into the index.
    memory::leave_to_exit(std::move(index));
    return slice;
}

// `index` must have been built from this same `snapshot`, because the core file may come from
// either one.
std::optional<SliceResult> build_slice(const snapshot::Snapshot& snapshot, const ImportGraphIndex& index,
                                       std::string_view target, std::uint64_t max_depth, bool with_consumers,
                                       ConsumerReach reach) {
    // A path that names a file exactly is what the scan below finds first;
    // the many slices of a pack mostly name theirs so.
    const snapshot::FileAnalysis* core = index.typed_file(relativize_to_roots(snapshot.metadata.roots, target));
    // The full scan is still needed for partial paths, and it is what issues the ambiguity
    // warning.
    if (core == nullptr) core = match_target(snapshot, target);
    if (core == nullptr) return std::nullopt;
    return slice_of(snapshot, index, core, max_depth, with_consumers, reach);
}

std::optional<SliceResult> build_slice(const snapshot::Snapshot& snapshot, std::string_view target,
                                       bool with_consumers) {
    return build_slice(snapshot, target, kSliceDepthCap, with_consumers);
}

std::optional<SliceResult> build_slice(const snapshot::Snapshot& snapshot, const ImportGraphIndex& index,
                                       std::string_view target, bool with_consumers, ConsumerReach reach) {
    // A scoped enum does not convert to bool, nor a bool to it. A call with an index and five
    // arguments therefore comes here when it ends in a ConsumerReach, and goes to the
    // explicit-depth overload when it ends in a bool.
    return build_slice(snapshot, index, target, kSliceDepthCap, with_consumers, reach);
}

}  // namespace corv::analyzer::findings
