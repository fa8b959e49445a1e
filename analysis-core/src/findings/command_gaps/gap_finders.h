// The producers of Tauri command gaps: frontend commands whose normalised
// name no handler has, handlers whose normalised name no call has, and
// handlers no `invoke_handler!` registration lists. The first two producers
// yield one gap per call and resume after the command they last consumed;
// gaps come out in command-name order.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/glob/glob_set.h"
#include "findings/command_bridges/dynamic_invokes.h"
#include "findings/command_gaps/command_gap.h"
#include "snapshot/command_sites.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

// Command name -> its `normalize_symbol_name` form, one entry per command of
// one side.
using CommandNameMap = std::map<std::string, std::string>;

// Every normalised name of the map.
std::unordered_set<std::string> collect_normalized_names(const CommandNameMap& names);

struct MissingHandlerGaps {
    const snapshot::CommandSiteMap& frontend_commands;
    const CommandNameMap& frontend_names;
    const std::unordered_set<std::string>& handler_names;  // normalised
    const std::optional<glob::GlobSet>& include;
    const std::optional<glob::GlobSet>& exclude;
    snapshot::CommandSiteMap::const_iterator position = frontend_commands.begin();
};

struct UnusedHandlerGaps {
    const snapshot::CommandSiteMap& backend_commands;
    const CommandNameMap& backend_names;
    const std::unordered_set<std::string>& call_names;  // normalised
    const std::optional<glob::GlobSet>& include;
    const std::optional<glob::GlobSet>& exclude;
    const std::vector<snapshot::FileAnalysis>& files;  // evidence is searched only when not empty
    const DynamicInvokes& dynamic;                     // of `files`
    snapshot::CommandSiteMap::const_iterator position = backend_commands.begin();
};

// No confidence and no matches; none when the map is exhausted.
std::optional<CommandGap> next_missing_handler_gap(MissingHandlerGaps& state);

// "Smell" when some non-Rust file mentions the handler (exports, event-name
// constants, string literals) or dynamic invokes exist, else "High"; none
// when the map is exhausted. A handler that a dynamic invoke may call (its
// name is a literal of that call's file) is no gap.
std::optional<CommandGap> next_unused_handler_gap(UnusedHandlerGaps& state);

// The gap of one backend command (`sites` carry the implementing functions'
// names): none when `registered` is not empty and names the function of any
// site, or when no site passes the path filters; otherwise the kept sites,
// the function of the first of them, no confidence and no evidence.
std::optional<CommandGap> unregistered_gap_for_command(const std::string& name,
                                                       const std::vector<snapshot::CommandSite>& sites,
                                                       const std::unordered_set<std::string>& registered,
                                                       const std::optional<glob::GlobSet>& include,
                                                       const std::optional<glob::GlobSet>& exclude);

}  // namespace corv::analyzer::findings
