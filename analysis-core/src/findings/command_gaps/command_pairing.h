// The Tauri command inventory split by normalised name: frontend commands no
// handler implements (missing) and handlers nothing calls (unused).
#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/glob/glob_set.h"
#include "findings/command_gaps/command_gap.h"
#include "snapshot/command_sites.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

struct CommandPairing {
    std::vector<CommandGap> missing;
    std::vector<CommandGap> unused;
};

// Both lists in command-name order. `files` are searched for string
// evidence of the unused handlers. A call whose pairing form is in
// `registered_forms` (`snapshot::registered_handler_forms`) is never
// missing; nor is a plugin call.
CommandPairing pair_symbols_by_normalized_name(const snapshot::CommandSiteMap& frontend_calls,
                                               const snapshot::CommandSiteMap& backend_handlers,
                                               const std::optional<glob::GlobSet>& focus,
                                               const std::optional<glob::GlobSet>& exclude,
                                               const std::vector<snapshot::FileAnalysis>& files,
                                               const std::unordered_set<std::string>& registered_forms);

}  // namespace corv::analyzer::findings
