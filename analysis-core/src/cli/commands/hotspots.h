// `corv hotspots`: every file ranked by how many import edges point at it,
// in the bands CORE (10+), SHARED (3-9), PERIPHERAL (1-2) and LEAF (0).
#pragma once

#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/commands/handler_helpers.h"
#include "cli/outcome.h"
#include "snapshot/snapshot.h"

namespace corv::cli {

// The files shown when --limit is not given.
inline constexpr std::uint64_t kDefaultHotspotLimit = 50;

// Degrees of every file and every edge target, filtered (--leaves, --min),
// by in-degree descending then path, cut to the limit.
std::vector<HotspotEntry> rank_hotspots(const snapshot::Snapshot& snapshot, const HotspotsCommand& command);

std::string render_hotspots_text(const std::vector<HotspotEntry>& entries, std::size_t file_count,
                                 const HotspotsCommand& command);

// One object per entry: "category", "in_degree", "out_degree", "path".
std::string render_hotspots_json(const std::vector<HotspotEntry>& entries);

Exit run_hotspots_command(const HotspotsCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
