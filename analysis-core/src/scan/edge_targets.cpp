/*
 * Turns a record's resolved imports and re-exports into graph edges, and brings the targets of
 * reused records up to date. A re-check first drops targets, either all of them or those that no
 * longer exist, as the language row demands, and then runs the row's resolver over the record in
 * place. To tell whether anything changed, the old targets are set aside before the drop and
 * compared by position afterwards.
 */
#include "scan/edge_targets.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/paths/paths.h"
#include "lang/import_edge.h"
#include "lang/registry.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

// Whether a resolved path text still names an existing file or directory.
bool still_exists(const std::string& resolved, const FileAnalysisContext& context, const WalkedFiles* walked) {
    // A hit saves a file system query, but a miss proves nothing: the target may be a directory or
    // a file the walk did not list, so the probes decide.
    if (walked != nullptr && walked->contains(resolved)) return true;
    return context.resolver.probes->exists(paths::join(context.root.native(), resolved));
}

// What a row's resolution may change in a record: each import's target and
// resolution, each re-export's target.
struct ResolvedTargets {
    // Both lists follow the order of the record's own lists, as the comparison goes by index.
    std::vector<std::pair<std::optional<std::string>, snapshot::ImportResolution>> imports;
    std::vector<std::optional<std::string>> reexports;
};

ResolvedTargets resolved_targets(const snapshot::FileAnalysis& record) {
    ResolvedTargets targets;
    targets.imports.reserve(record.imports.size());
    for (const snapshot::ImportEntry& entry : record.imports) {
        targets.imports.emplace_back(entry.resolved_path, entry.resolution);
    }
    targets.reexports.reserve(record.reexports.size());
    for (const snapshot::ReexportEntry& entry : record.reexports) targets.reexports.push_back(entry.resolved);
    return targets;
}

bool has_targets(const snapshot::FileAnalysis& record, const ResolvedTargets& targets) {
    // A changed number of entries counts as a change, and the test also keeps the indexing below
    // within bounds.
    if (record.imports.size() != targets.imports.size() || record.reexports.size() != targets.reexports.size()) {
        return false;
    }
    for (std::size_t i = 0; i < record.imports.size(); ++i) {
        const snapshot::ImportEntry& entry = record.imports[i];
        if (entry.resolved_path != targets.imports[i].first || entry.resolution != targets.imports[i].second) {
            return false;
        }
    }
    for (std::size_t i = 0; i < record.reexports.size(); ++i) {
        if (record.reexports[i].resolved != targets.reexports[i]) return false;
    }
    return true;
}

// Clears every target (a Local resolution with it), moving what it held into
// `taken` when given.
void clear_targets(snapshot::FileAnalysis& record, ResolvedTargets* taken = nullptr) {
    if (taken != nullptr) {
        taken->imports.reserve(record.imports.size());
        taken->reexports.reserve(record.reexports.size());
    }
    for (snapshot::ImportEntry& entry : record.imports) {
        if (taken != nullptr) taken->imports.emplace_back(std::move(entry.resolved_path), entry.resolution);
        // The reset is needed even after the move, because a moved-from optional still counts as
        // holding a value.
        entry.resolved_path.reset();
        // Runs after the old resolution was saved. Only Local depends on the dropped target; other
        // resolutions are kept for the row to see.
        if (entry.resolution == snapshot::ImportResolution::Local) entry.resolution = snapshot::ImportResolution::Unknown;
    }
    for (snapshot::ReexportEntry& entry : record.reexports) {
        if (taken != nullptr) taken->reexports.push_back(std::move(entry.resolved));
        entry.resolved.reset();
    }
}

// Whether the row resolves a reused record's targets from none.
bool resolves_afresh(const LanguageRow* row) {
    return row != nullptr && row->resolve != nullptr && row->reused_targets == ReusedTargets::resolve_afresh;
}

// Drops only the path of a vanished target; unlike `clear_targets` it leaves the import's
// resolution as it was.
void clear_vanished_targets(snapshot::FileAnalysis& record, const FileAnalysisContext& context,
                            const WalkedFiles* walked) {
    for (snapshot::ImportEntry& entry : record.imports) {
        if (entry.resolved_path && !still_exists(*entry.resolved_path, context, walked)) entry.resolved_path.reset();
    }
    for (snapshot::ReexportEntry& entry : record.reexports) {
        if (entry.resolved && !still_exists(*entry.resolved, context, walked)) entry.resolved.reset();
    }
}

// Clears the targets the row resolves afresh, or else those that vanished,
// then lets the row resolve; with `before`, what the targets were goes there
// first (targets cleared anyway are moved rather than copied).
void recheck(const LanguageRow* row, snapshot::FileAnalysis& record, const fs::path& file,
             const FileAnalysisContext& context, const WalkedFiles* walked, ResolvedTargets* before) {
    if (resolves_afresh(row)) {
        clear_targets(record, before);
    } else {
        // The copy must come before the clearing, or a vanished target would be missing from
        // `before` and its loss would go unnoticed.
        if (before != nullptr) *before = resolved_targets(record);
        clear_vanished_targets(record, context, walked);
    }
    // Without a resolver the re-check ends with the clearing, so targets can be lost but none
    // gained.
    if (row != nullptr && row->resolve != nullptr) row->resolve(record, file, context);
}

}  // namespace

void append_record_edges(const snapshot::FileAnalysis& record, const FileAnalysisContext& context,
                         std::vector<snapshot::GraphEdge>& edges) {
    for (const snapshot::ReexportEntry& entry : record.reexports) {
        if (std::optional<snapshot::GraphEdge> edge = reexport_edge(record, entry)) edges.push_back(std::move(*edge));
    }
    // The row is looked up only when there are imports, since re-exports do not use it.
    const LanguageRow* row = record.imports.empty() ? nullptr : record_row(record);
    const auto more_targets = row != nullptr ? row->more_import_targets : nullptr;
    std::vector<std::string> targets;
    for (const snapshot::ImportEntry& entry : record.imports) {
        std::optional<snapshot::GraphEdge> edge = import_edge(record, entry);
        if (!edge) continue;
        // Copied before the edge is moved away, because the extra edges below carry the same
        // label.
        const std::string label = edge->label;
        edges.push_back(std::move(*edge));
        if (more_targets == nullptr) continue;
        // The buffer is shared by the imports to save allocations; without clearing it, the
        // targets of one import would be repeated for the next.
        targets.clear();
        more_targets(entry, context, targets);
        for (std::string& target : targets) edges.push_back(snapshot::GraphEdge{record.path, std::move(target), label});
    }
}

// Without a row or its `analyse_again` hook the answer is false, so the record is re-checked
// instead of analysed again.
bool analyses_reused_again(const LanguageRow* row, const snapshot::FileAnalysis& record, const fs::path& file,
                           const FileAnalysisContext& context) {
    return row != nullptr && row->analyse_again != nullptr && row->analyse_again(record, file, context);
}

Refresh refresh_reused_record(const LanguageRow* row, snapshot::FileAnalysis& record, const fs::path& file,
                              const FileAnalysisContext& context) {
    // A language without the hook learns nothing from other files that needs refreshing, so the
    // record is reported as kept.
    if (row == nullptr || row->refresh_reused == nullptr) return Refresh::kept;
    return row->refresh_reused(record, file, context);
}

void recheck_reused_resolutions(snapshot::FileAnalysis& record, const fs::path& file,
                                const FileAnalysisContext& context, const WalkedFiles* walked) {
    recheck_reused_resolutions(record_row(record), record, file, context, walked);
}

void recheck_reused_resolutions(const LanguageRow* row, snapshot::FileAnalysis& record, const fs::path& file,
                                const FileAnalysisContext& context, const WalkedFiles* walked) {
    recheck(row, record, file, context, walked, nullptr);
}

// The record is updated whatever the answer. If an import pointed to "src/a.rs" and resolves to it
// again, the result is true although the target was cleared in between; if it now resolves to
// "src/b.rs" or to nothing, the result is false.
bool recheck_keeps_targets(const LanguageRow* row, snapshot::FileAnalysis& record, const fs::path& file,
                           const FileAnalysisContext& context, const WalkedFiles* walked) {
    ResolvedTargets before;
    recheck(row, record, file, context, walked, &before);
    return has_targets(record, before);
}

}  // namespace corv::analyzer
