#include "scan/edge_targets.h"

#include "common/paths/paths.h"
#include "lang/registry.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

// Whether a resolved path text still names an existing file or directory.
bool still_exists(const std::string& resolved, const FileAnalysisContext& context, const WalkedFiles* walked) {
    if (walked != nullptr && walked->contains(resolved)) return true;
    return context.resolver.probes->exists(paths::join(context.root.native(), resolved));
}

void clear_targets(snapshot::FileAnalysis& record) {
    for (snapshot::ImportEntry& entry : record.imports) {
        entry.resolved_path.reset();
        if (entry.resolution == snapshot::ImportResolution::Local) entry.resolution = snapshot::ImportResolution::Unknown;
    }
    for (snapshot::ReexportEntry& entry : record.reexports) entry.resolved.reset();
}

void clear_vanished_targets(snapshot::FileAnalysis& record, const FileAnalysisContext& context,
                            const WalkedFiles* walked) {
    for (snapshot::ImportEntry& entry : record.imports) {
        if (entry.resolved_path && !still_exists(*entry.resolved_path, context, walked)) entry.resolved_path.reset();
    }
    for (snapshot::ReexportEntry& entry : record.reexports) {
        if (entry.resolved && !still_exists(*entry.resolved, context, walked)) entry.resolved.reset();
    }
}

}  // namespace

std::optional<snapshot::GraphEdge> import_edge(const snapshot::FileAnalysis& record, const snapshot::ImportEntry& entry) {
    if (!entry.resolved_path) return std::nullopt;
    std::string label;
    if (entry.is_mod_declaration) {
        label = "mod";
    } else if (entry.is_type_checking) {
        return std::nullopt;
    } else if (entry.is_lazy) {
        label = "lazy_import";
    } else if (entry.kind == snapshot::ImportKind::Dynamic) {
        label = "dynamic_import";
    } else {
        label = "import";
    }
    return snapshot::GraphEdge{record.path, *entry.resolved_path, std::move(label)};
}

void append_record_edges(const snapshot::FileAnalysis& record, std::vector<snapshot::GraphEdge>& edges) {
    for (const snapshot::ReexportEntry& entry : record.reexports) {
        if (entry.resolved) edges.push_back(snapshot::GraphEdge{record.path, *entry.resolved, "reexport"});
    }
    for (const snapshot::ImportEntry& entry : record.imports) {
        if (auto edge = import_edge(record, entry)) edges.push_back(std::move(*edge));
    }
}

bool analyses_reused_again(const snapshot::FileAnalysis& record, const fs::path& file,
                           const FileAnalysisContext& context) {
    const LanguageRow* row = record_row(record);
    return row != nullptr && row->analyse_again != nullptr && row->analyse_again(record, file, context);
}

Refresh refresh_reused_record(snapshot::FileAnalysis& record, const fs::path& file, const FileAnalysisContext& context) {
    const LanguageRow* row = record_row(record);
    if (row == nullptr || row->refresh_reused == nullptr) return Refresh::kept;
    return row->refresh_reused(record, file, context);
}

void recheck_reused_resolutions(snapshot::FileAnalysis& record, const fs::path& file,
                                const FileAnalysisContext& context, const WalkedFiles* walked) {
    const LanguageRow* row = record_row(record);
    if (row == nullptr || row->resolve == nullptr) {
        clear_vanished_targets(record, context, walked);
        return;
    }
    if (row->reused_targets == ReusedTargets::resolve_afresh) {
        clear_targets(record);
    } else {
        clear_vanished_targets(record, context, walked);
    }
    row->resolve(record, file, context);
}

}  // namespace corv::analyzer
