// The twins block of a root's report data: its dead parrots, exact twins and
// barrel findings, from the root's records and import edges.
#pragma once

#include <vector>

#include "reports/model/twins_records.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

reports::TwinsData build_twins_data(const std::vector<snapshot::FileAnalysis>& files,
                                    const std::vector<snapshot::GraphEdge>& edges);

}  // namespace corv::analyzer
