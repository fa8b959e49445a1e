// The inputs of a run's Tauri handler coverage: the function names that
// `invoke_handler!` registrations list, the handler sites that count as
// registered, and the handlers no registration lists. The missing and unused
// lists come from pairing the frontend calls with the registered handler map
// by normalised name; this file only prepares that map.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/glob/glob_set.h"
#include "findings/command_gaps/command_gap.h"
#include "snapshot/command_sites.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer {

// The three gap lists of a run, as the artifacts carry them.
struct HandlerCoverage {
    std::vector<findings::CommandGap> missing;
    std::vector<findings::CommandGap> unregistered;
    std::vector<findings::CommandGap> unused;
};

// Every name of every file's `tauri_registered_handlers`.
std::unordered_set<std::string> collect_registered_names(std::span<const snapshot::FileAnalysis> files);

// The handler sites whose function is registered, under their command name;
// every site when nothing is registered at all (a project without
// registrations). A command with no kept site has no entry.
snapshot::CommandSiteMap build_registered_handler_map(const snapshot::CommandSiteMap& backend_handlers,
                                                      const std::unordered_set<std::string>& registered);

// One gap per backend command that no registration lists and that keeps a
// site after the path filters, in command-name order.
std::vector<findings::CommandGap> collect_unregistered_handlers(const snapshot::CommandSiteMap& backend_handlers,
                                                                const std::unordered_set<std::string>& registered,
                                                                const std::optional<glob::GlobSet>& focus,
                                                                const std::optional<glob::GlobSet>& exclude);

// The run's three gap lists: the frontend calls paired by normalised name
// with the registered handler map (`files` give the unused handlers' string
// evidence), and the unregistered handlers.
HandlerCoverage pair_run_handlers(const std::vector<snapshot::FileAnalysis>& files,
                                  const snapshot::CommandSiteMap& frontend_calls,
                                  const snapshot::CommandSiteMap& backend_handlers,
                                  const std::optional<glob::GlobSet>& focus, const std::optional<glob::GlobSet>& exclude);

}  // namespace corv::analyzer
