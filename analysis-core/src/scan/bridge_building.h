// The run-wide joins of a scan: frontend command calls with their backend
// handlers (names compared after normalisation), and emitted events with
// their listeners.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "scan/root_scan.h"
#include "snapshot/command_sites.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

using snapshot::normalize_symbol_name;

// One bridge per pairing form of the command keys, in that order. A call
// whose form `registered` holds has a handler (without a site) when no
// handler site has its form; a plugin call without a handler of its plugin
// makes no bridge. A handler no literal call names is called from the
// dynamic invokes of `files` whose file holds its name as a string literal
// (findings/command_bridges/dynamic_invokes.h).
std::vector<snapshot::CommandBridge> build_command_bridges(const CommandSiteMap& calls, const CommandSiteMap& handlers,
                                                           const std::unordered_set<std::string>& registered,
                                                           const std::vector<snapshot::FileAnalysis>& files);

// One bridge per event name, in name order; sites in file order. A template
// listener's listens join the events it hears (findings/event_bridges/
// template_listens.h), after their own.
std::vector<snapshot::EventBridge> build_event_bridges(const std::vector<snapshot::FileAnalysis>& files);

}  // namespace corv::analyzer
