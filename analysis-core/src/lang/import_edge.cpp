#include "lang/import_edge.h"

#include <string>
#include <utility>

namespace corv::analyzer {

std::optional<snapshot::GraphEdge> import_edge(const snapshot::FileAnalysis& record, const snapshot::ImportEntry& entry) {
    if (!entry.resolved_path) return std::nullopt;
    std::string label;
    if (entry.is_mod_declaration) {
        label = "mod";
    } else if (entry.is_type_checking || entry.kind == snapshot::ImportKind::Type) {
        // A type-only import (inside a type-checking block, or TypeScript's
        // `import type`) still names its file: deleting that file breaks the
        // importer's type checks. At run time it imports nothing.
        label = "type_import";
    } else if (entry.is_lazy) {
        label = "lazy_import";
    } else if (entry.kind == snapshot::ImportKind::Dynamic) {
        label = "dynamic_import";
    } else {
        label = "import";
    }
    return snapshot::GraphEdge{record.path, *entry.resolved_path, std::move(label)};
}

std::optional<snapshot::GraphEdge> reexport_edge(const snapshot::FileAnalysis& record,
                                                 const snapshot::ReexportEntry& entry) {
    if (!entry.resolved) return std::nullopt;
    const std::string_view label = entry.is_type_only ? snapshot::kTypeReexportLabel : snapshot::kReexportLabel;
    return snapshot::GraphEdge{record.path, *entry.resolved, std::string(label)};
}

}  // namespace corv::analyzer
