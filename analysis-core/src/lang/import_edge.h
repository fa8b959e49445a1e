// The graph edge one resolved import or re-export gives. An import's is
// labelled by how it imports:
// "mod" (a module declaration), "type_import" (inside a type-checking
// block, or a type-only import), "lazy_import", "dynamic_import", else
// "import".
#pragma once

#include <optional>

#include "snapshot/file_analysis.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

// The edge from `record`'s file, or nothing when the import is unresolved.
std::optional<snapshot::GraphEdge> import_edge(const snapshot::FileAnalysis& record, const snapshot::ImportEntry& entry);

// The edge of one re-export: "reexport", or "type_reexport" when it passes
// on types only; nothing when it is unresolved.
std::optional<snapshot::GraphEdge> reexport_edge(const snapshot::FileAnalysis& record,
                                                 const snapshot::ReexportEntry& entry);

}  // namespace corv::analyzer
