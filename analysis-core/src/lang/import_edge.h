// The graph edge one resolved import gives, labelled by how it imports:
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

}  // namespace corv::analyzer
