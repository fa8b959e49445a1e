/*
 * Gathers what surrounds one requested file in a snapshot and marks each entry
 * repository-verified. The slicer supplies the target, its dependencies and its consumers; the
 * target's own record supplies symbols and imports; the import graph then tells how each consumer
 * reaches the target. Text views taken on the way point into the snapshot or into the finished
 * file list, so neither may change while they are in use. For several targets the caller builds
 * one slice per file, appends them in target order and normalises once at the end.
 */
#include "findings/context/structural_slice.h"

#include <tuple>
#include <unordered_set>

#include "findings/context/pack_list_merging.h"
#include "findings/context/request_targets.h"
#include "findings/slices/slice_builder.h"
#include "findings/slices/slice_paths.h"
#include "snapshot/command_sites.h"
#include "snapshot/member_traits.h"

namespace corv::analyzer::findings {

namespace {

// Equal texts, or equal once both lose their source extension (an edge to
// src/a.js names the file src/a.ts).
bool same_module(std::string_view a, std::string_view b) {
    return a == b || strip_source_extension(a) == strip_source_extension(b);
}

// Target entries get depth 0 whatever the slicer reported; the other roles keep the slicer's
// depth.
void add_files(std::vector<PackFile>& files, const std::vector<SliceFile>& slice_files, StructuralRole role) {
    for (const SliceFile& file : slice_files) {
        files.push_back({file.path, role, role == StructuralRole::Target ? 0 : file.depth, file.language, file.loc,
                         Authority::RepoVerified});
    }
}

// Symbols are listed under the alias when there is one: `a as b` is recorded here as `b`, while
// imports_used reports the same symbol as `a`.
PackImport pack_import(const snapshot::FileAnalysis& record, const snapshot::ImportEntry& entry) {
    PackImport import{record.path,
                      entry.source,
                      entry.source_raw,
                      snapshot::snake_form(snapshot::enum_name(entry.kind)),
                      snapshot::snake_form(snapshot::enum_name(entry.resolution)),
                      entry.resolved_path,
                      entry.line,
                      {},
                      entry.is_bare,
                      Authority::RepoVerified};
    for (const snapshot::ImportSymbol& symbol : entry.symbols) import.symbols.push_back(symbol.alias.value_or(symbol.name));
    return import;
}

// The numbers held by `graph` index into `snapshot.edges`, so both must come from the same
// snapshot. The first edge from the consumer that matches the target decides between Reexport and
// Direct; a consumer without such an edge was found through other files and counts as Transitive.
ConsumerImportKind consumer_import_kind(const snapshot::Snapshot& snapshot, const ImportGraphIndex& graph,
                                        std::string_view consumer, std::string_view target) {
    for (const std::size_t at : graph.edges_from(consumer)) {
        const snapshot::GraphEdge& edge = snapshot.edges[at];
        if (same_module(edge.to, target)) {
            return snapshot::is_reexport_label(edge.label) ? ConsumerImportKind::Reexport : ConsumerImportKind::Direct;
        }
    }
    return ConsumerImportKind::Transitive;
}

// The resolved path is tried first. The source text is still compared when that path is absent or
// names another module.
bool import_names_target(const snapshot::ImportEntry& entry, std::string_view target) {
    if (entry.resolved_path && same_module(*entry.resolved_path, target)) return true;
    return same_module(entry.source, target);
}

// Names the consumer takes from the target: every name of an import of the
// target itself, and the target's export names imported elsewhere (through
// a re-exporting file); first seen order, each once.
std::vector<std::string> imports_used(const snapshot::FileAnalysis* consumer, std::string_view target,
                                      const std::unordered_set<std::string_view>& export_names) {
    std::vector<std::string> used;
    if (consumer == nullptr) return used;
    std::unordered_set<std::string_view> seen;
    for (const snapshot::ImportEntry& entry : consumer->imports) {
        const bool direct = import_names_target(entry, target);
        for (const snapshot::ImportSymbol& symbol : entry.symbols) {
            // With a target that exports A, a consumer importing A and B from a re-exporting file
            // yields just A. Importing B from the target itself yields B too, whether or not the
            // target's record lists it as an export.
            if (!direct && !export_names.contains(symbol.name)) continue;
            if (seen.insert(symbol.name).second) used.push_back(symbol.name);
        }
    }
    return used;
}

}  // namespace

StructuralSlice build_structural_slice(const ContextOptions& request, const snapshot::Snapshot& snapshot) {
    // Tested before the call below, so that a request without a file does not pay for building the
    // two indexes.
    if (!request.file) return {};
    return build_structural_slice(request, snapshot, ImportGraphIndex(snapshot), SnapshotFileIndex(snapshot));
}

StructuralSlice build_structural_slice(const ContextOptions& request, const snapshot::Snapshot& snapshot,
                                       const ImportGraphIndex& graph, const SnapshotFileIndex& files) {
    StructuralSlice slice;
    if (!request.file) return slice;
    // Reaching through barrels brings in consumers that have no edge of their own to the target;
    // consumer_import_kind labels those Transitive.
    const std::optional<SliceResult> found = build_slice(
        snapshot, graph, relative_path_in_roots(snapshot.metadata.roots, *request.file), /*with_consumers=*/true,
        ConsumerReach::through_barrels);
    if (!found) return slice;
    const std::string& target = found->target;

    add_files(slice.files, found->core, StructuralRole::Target);
    add_files(slice.files, found->deps, StructuralRole::Dependency);
    add_files(slice.files, found->consumers, StructuralRole::Consumer);

    // Stays empty when the target has no record. Consumers are then still listed, but imports_used
    // can name symbols of direct imports only.
    std::unordered_set<std::string_view> export_names;
    if (const snapshot::FileAnalysis* record = files.record(target)) {
        for (const snapshot::ExportSymbol& symbol : record->exports) {
            slice.symbols.push_back(
                {symbol.name, symbol.kind, symbol.export_type, record->path, symbol.line, Authority::RepoVerified});
            export_names.insert(symbol.name);
        }
        for (const snapshot::ImportEntry& entry : record->imports) slice.imports.push_back(pack_import(*record, entry));
    }

    for (const SliceFile& consumer : found->consumers) {
        slice.consumers.push_back({consumer.path, consumer_import_kind(snapshot, graph, consumer.path, target),
                                   imports_used(files.record(consumer.path), target, export_names),
                                   Authority::RepoVerified});
    }

    // These views point at the path strings inside `slice.files`. The list is complete by now;
    // adding to it while the set is in use could move the strings and leave the views dangling.
    std::unordered_set<std::string_view> slice_paths;
    for (const PackFile& file : slice.files) slice_paths.insert(file.path);
    for (const snapshot::EntrypointSummary& entry : snapshot.metadata.entrypoints) {
        if (slice_paths.contains(entry.path)) slice.entrypoints.push_back({entry.path, entry.kinds, Authority::RepoVerified});
    }
    return slice;
}

// Append order carries meaning: normalisation keeps the earliest of equal entries, so the most
// important target has to be appended first.
void append_structural_slice(StructuralSlice& accumulated, StructuralSlice next) {
    append_list(accumulated.files, std::move(next.files));
    append_list(accumulated.symbols, std::move(next.symbols));
    append_list(accumulated.imports, std::move(next.imports));
    append_list(accumulated.consumers, std::move(next.consumers));
    append_list(accumulated.entrypoints, std::move(next.entrypoints));
}

void normalize_structural_slice(StructuralSlice& slice) {
    const auto by_path = [](const auto& entry) -> const std::string& { return entry.path; };
    const auto by_file = [](const auto& entry) -> const std::string& { return entry.file; };
    const auto by_file_name = [](const PackSymbol& symbol) { return std::tie(symbol.file, symbol.name); };
    const auto by_file_source = [](const PackImport& import) { return std::tie(import.file, import.source_raw); };
    // A file that is the first target and also a dependency of the second keeps its Target entry,
    // because that one was appended first. A file first seen as a dependency likewise stays a
    // Dependency.
    sort_and_drop_repeats(slice.files, by_path, by_path);
    sort_and_drop_repeats(slice.symbols, by_file_name, by_file_name);
    sort_and_drop_repeats(slice.imports, by_file_source, by_file_source);
    sort_and_drop_repeats(slice.consumers, by_file, by_file);
    sort_and_drop_repeats(slice.entrypoints, by_path, by_path);
}

}  // namespace corv::analyzer::findings
