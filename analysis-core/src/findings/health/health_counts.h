// The counts of the health score that outputs other than the findings
// payload take from their own lists: the kinds of strict import cycles as
// the payload names them, its barrel findings, and the exact-twin groups of
// one language. Pure.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "findings/barrels/barrel_chaos.h"
#include "findings/cycles/cycle_classification.h"
#include "findings/twins/exact_twins.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

// The findings' words for the classes: "breaking", "structural", "diamond".
std::string_view cycle_finding_type(Compilability compilability);

// The classes of the cycles among `strict`, each classified over `edges`.
CycleClassCounts count_cycle_findings(std::vector<Cycle> strict, const std::vector<snapshot::GraphEdge>& edges);

// Missing barrels, deep chains and inconsistent paths: the payload's barrel findings.
std::uint64_t count_barrel_issues(const BarrelChaos& chaos);

// The groups whose locations share one language and one kind.
std::uint64_t count_same_language_twin_groups(const std::vector<ExactTwin>& twins);

}  // namespace corv::analyzer::findings
