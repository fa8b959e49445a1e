// Console listing of raw import cycles (each chain printed from its last
// file back to its first) and the sample of lazy edges shown under lazy
// cycles.
//
// Writes to stdout itself: a server, whose stdout carries the protocol, never
// calls it (render with the cycle report instead).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "findings/cycles/cycles.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

// The cycle's paths from last to first joined with " -> "; 13 paths or more
// show the first and last five with the number left out between them.
std::string reversed_chain_text(const findings::Cycle& cycle);

// {"circularImports": [[paths...], ...]} pretty, with a final line feed.
std::string render_cycles_json(const std::vector<findings::Cycle>& cycles);
std::string render_cycles(const std::vector<findings::Cycle>& cycles, bool json);
void print_cycles(const std::vector<findings::Cycle>& cycles, bool json);

// The first `at_most` edges whose label contains "lazy", in edge order.
std::vector<const snapshot::GraphEdge*> sample_lazy_edges(const std::vector<snapshot::GraphEdge>& edges,
                                                          std::size_t at_most);

}  // namespace corv::analyzer::findings
