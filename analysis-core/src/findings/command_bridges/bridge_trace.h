// `corv trace <handler>` over a snapshot's command bridges: the bridges
// whose name holds the handler text (case-insensitive), as text or JSON.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "snapshot/bridges.h"

namespace corv::analyzer::findings {

// Stored order; an empty text matches every bridge.
std::vector<snapshot::CommandBridge> trace_command_bridges(const std::vector<snapshot::CommandBridge>& bridges,
                                                           std::string_view handler);

// {"matches": [...], "query": handler}, pretty, with a final line feed.
std::string bridge_trace_json(std::string_view handler, const std::vector<snapshot::CommandBridge>& matches);

// With no match, a sample of the snapshot's bridges (`all`).
std::string bridge_trace_text(std::string_view handler, const std::vector<snapshot::CommandBridge>& matches,
                              const std::vector<snapshot::CommandBridge>& all);

}  // namespace corv::analyzer::findings
