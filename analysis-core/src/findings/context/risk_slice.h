// The risk slice: the most imported of the request's targets (hotspots, at
// most five per target, and every target with ten or more importers) and
// the snapshot's freshness; how several targets' slices merge.
#pragma once

#include <string>
#include <vector>

#include "findings/context/context_pack.h"
#include "findings/context/request_targets.h"
#include "findings/context/snapshot_freshness.h"

namespace corv::analyzer::findings {

inline constexpr std::size_t kHotspotsPerTarget = 5;
inline constexpr std::uint64_t kHighFanInThreshold = 10;

// The importer part of the slice for these targets, counted by `importers`
// (built once per pack).
RiskSlice rank_risk_targets(const std::vector<std::string>& targets, const SnapshotFileIndex& importers);

// The whole slice of one request: its targets ranked, then the freshness.
RiskSlice build_risk_slice(const std::vector<std::string>& targets, const SnapshotFileIndex& importers,
                           const SnapshotFreshness& freshness);

// Appends `next` to `accumulated`: lists appended, the first health text
// kept, the cache scope of the later slice, the flags or-ed.
void append_risk_slice(RiskSlice& accumulated, RiskSlice next);

// Both lists by importers (most first), then file; one entry per file.
void normalize_risk_slice(RiskSlice& slice);

}  // namespace corv::analyzer::findings
