// The command call and handler maps of a snapshot, keyed by normalised
// command name over all roots together: what a scan hands its analyses,
// rebuilt for the commands that answer from a stored snapshot.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "snapshot/command_sites.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

struct CommandMaps {
    snapshot::CommandSiteMap frontend_commands;  // one site per call, with the name as written
    snapshot::CommandSiteMap backend_commands;   // one site per handler, with the handler's own name
    snapshot::PayloadSiteMap frontend_payloads;  // calls that carry a payload
    snapshot::PayloadSiteMap backend_payloads;   // handlers that carry a payload
};

// Files in the given order, then calls or handlers in file order. A handler
// is keyed by its exposed name when it has one.
CommandMaps collect_command_maps(const std::vector<snapshot::FileAnalysis>& files);

}  // namespace corv::analyzer::findings
