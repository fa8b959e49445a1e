// Files ranked by their number of direct importers (direct_importers.h):
// distinct files, not edges. The servers' hotspot and hub lists rank by it,
// as `corv hotspots` counts in-degree, so that they agree file for file.
#pragma once

#include <cstdint>
#include <vector>

#include "findings/health/structural_summary.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

// The files that at least `min_importers` files import directly, each with
// that number; most first, equal counts by path.
std::vector<CountedName> rank_by_direct_importers(const std::vector<snapshot::GraphEdge>& edges,
                                                  std::uint64_t min_importers = 1);

}  // namespace corv::analyzer::findings
