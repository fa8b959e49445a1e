// Edges between files that use each other's names without an import: a
// Swift file and the other Swift files exporting a name it uses (a module's
// files see each other), and a non-test Go file and the other non-test
// files of its package (its folder) declaring a name it uses, exported or
// not. Both are labelled
// "implicit_symbol", one edge per pair of files.
#pragma once

#include <vector>

#include "scan/export_index.h"
#include "snapshot/file_analysis.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

// Appends the implicit edges of one root's `files` (`index` is that root's
// export index), Swift files first, each file's edges in order of its uses.
void append_implicit_edges(const std::vector<snapshot::FileAnalysis>& files, const ExportIndex& index,
                           std::vector<snapshot::GraphEdge>& edges);

}  // namespace corv::analyzer
