// The twins block of a root's report data: its dead parrots, exact twins and
// barrel findings, from the root's records and import edges.
#pragma once

#include <functional>
#include <future>
#include <vector>

#include "findings/barrels/barrel_chaos.h"
#include "reports/model/twins_records.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

// The block's finders as steps, each filling its own member of `twins`, for
// the caller to run side by side with its other steps; the records and
// edges must outlive them. None prints anything. `barrels`, when given, is
// the barrel analysis of these very records and edges, found by the caller.
std::vector<std::function<void()>> twins_data_steps(reports::TwinsData& twins,
                                                    const std::vector<snapshot::FileAnalysis>& files,
                                                    const std::vector<snapshot::GraphEdge>& edges,
                                                    const std::shared_future<findings::BarrelChaos>* barrels);

}  // namespace corv::analyzer
