// The structural slice of a pack: the target file, what it depends on and
// what depends on it (from the file slicer), its exports and imports, how
// each consumer reaches it, and the declared entry points among them. Every
// entry is repository-verified; every miss degrades to empty lists.
#pragma once

#include "findings/context/context_pack.h"
#include "findings/context/snapshot_file_index.h"
#include "findings/slices/import_graph_index.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

// Only the request's `file` is read; without one the slice is empty.
StructuralSlice build_structural_slice(const ContextOptions& request, const snapshot::Snapshot& snapshot);
// The same over the pack's import graph index and file index of `snapshot`.
StructuralSlice build_structural_slice(const ContextOptions& request, const snapshot::Snapshot& snapshot,
                                       const ImportGraphIndex& graph, const SnapshotFileIndex& files);

// Moves each list of `next` to the end of the same list of `accumulated`.
void append_structural_slice(StructuralSlice& accumulated, StructuralSlice next);

// Each list sorted by its key (stable) and later equal-key entries dropped,
// so the earliest target's entry survives. Called once after the last
// append; a single-target slice is never normalised.
void normalize_structural_slice(StructuralSlice& slice);

}  // namespace corv::analyzer::findings
