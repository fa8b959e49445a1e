// Import cycles of a snapshot's edge list: the strict cycles (ordinary
// imports only) and the lazy cycles that appear only when imports inside
// functions count too. Files are reduced to module keys, strongly connected
// components are found with Tarjan's algorithm (iteratively, so no import
// chain can exhaust the stack), and each component lists at most ten
// elementary cycles, each an ordered chain of display paths; the search
// goes on past the ten, up to a bound of its own, so that counts are of
// every cycle found. A file importing itself is no cycle. Module
// declarations ("mod") and implicit uses ("implicit_symbol") are no imports
// and never make a cycle.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/path_index/edge_end_numbers.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

// c[0] -> c[1] -> ... -> c[k-1], and the implied import c[k-1] -> c[0].
using Cycle = std::vector<std::string>;

// A group of mutually importing files that holds more elementary cycles
// than are listed.
struct CappedCycleGroup {
    std::size_t files = 0;
    std::string first_path;  // the group's first file in key order
    std::size_t listed = 0;
    std::size_t found = 0;       // listed and unlisted
    bool search_capped = false;  // the group holds more than `found`
};

struct ImportCycles {
    std::vector<Cycle> strict;  // at most ten per group
    std::vector<Cycle> lazy;
    std::vector<Cycle> strict_unlisted;    // found beyond the ten of their group, counted only
    std::vector<CappedCycleGroup> capped;  // among the strict cycles' groups
};

// Which files a search is about: the cycles kept are those with a member
// for which `holds` is true, searched in every group such a file is in.
struct CycleFocus {
    std::function<bool(std::string_view path)> holds;
};

ImportCycles find_import_cycles(const std::vector<snapshot::GraphEdge>& edges);
// The same with the numbering of `edges`' ends made by the caller.
ImportCycles find_import_cycles(const std::vector<snapshot::GraphEdge>& edges, const EdgeEndNumbers& numbered,
                                const CycleFocus* focus = nullptr);
// The listed cycles of the graph of every edge but "mod" ones.
std::vector<Cycle> find_cycles_in_graph(const std::vector<snapshot::GraphEdge>& edges);

// Edges without "mod", "lazy_import", "type_import" and "type_reexport".
std::vector<snapshot::GraphEdge> strict_import_edges(const std::vector<snapshot::GraphEdge>& edges);
// Edges without "mod", "type_import" and "type_reexport" (lazy imports stay).
std::vector<snapshot::GraphEdge> runtime_import_edges(const std::vector<snapshot::GraphEdge>& edges);

// The cycle's paths sorted byte-wise and joined with "|".
std::string cycle_set_key(const Cycle& cycle);

}  // namespace corv::analyzer::findings
