// The import graph of one root prepared for the report's graph view: kept
// nodes with a starting layout (one ring per connected component, components
// on a grid), the kept edges and the components with their sizes, line
// counts and command-site counts. Large graphs are cut to the limits, with
// one warning line on stderr.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "findings/path_index/edge_end_numbers.h"
#include "reports/model/graph_records.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

inline constexpr std::uint64_t kDefaultGraphMaxNodes = 8000;
inline constexpr std::uint64_t kDefaultGraphMaxEdges = 12000;

// `frontend_sites` and `backend_sites`: the file of every command call and
// every command handler of the scan; `numbered`: the numbering of `edges`'
// ends when the caller has made it (made here otherwise). None when there
// is no node at all.
std::optional<reports::GraphData> build_graph_data(const std::vector<snapshot::FileAnalysis>& files,
                                                   const std::vector<snapshot::GraphEdge>& edges,
                                                   const std::map<std::string, std::uint64_t>& file_loc,
                                                   const std::vector<std::string>& frontend_sites,
                                                   const std::vector<std::string>& backend_sites,
                                                   std::uint64_t max_nodes, std::uint64_t max_edges,
                                                   const findings::EdgeEndNumbers* numbered = nullptr);

}  // namespace corv::analyzer
