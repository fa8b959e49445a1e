// The run-wide joins of a scan: frontend command calls with their backend
// handlers (names compared after normalisation), and emitted events with
// their listeners.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scan/root_scan.h"
#include "snapshot/command_sites.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

using snapshot::normalize_symbol_name;

// One bridge per normalised command name, in name order.
std::vector<snapshot::CommandBridge> build_command_bridges(const CommandSiteMap& calls, const CommandSiteMap& handlers);

// One bridge per event name, in name order; sites in file order.
std::vector<snapshot::EventBridge> build_event_bridges(const std::vector<snapshot::FileAnalysis>& files);

}  // namespace corv::analyzer
