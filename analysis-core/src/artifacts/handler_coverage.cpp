/*
 * Works out a run's three handler gap lists from one set of registered function names.
 * pair_run_handlers gathers that set first and uses it twice: to narrow the backend handlers to
 * those that count as registered, which then meet the frontend calls in the pairing, and to look
 * for unregistered handlers in the full map. Nothing is kept between runs.
 */
#include "artifacts/handler_coverage.h"

#include "findings/command_gaps/command_pairing.h"
#include "findings/command_gaps/gap_finders.h"

namespace corv::analyzer {

std::unordered_set<std::string> collect_registered_names(std::span<const snapshot::FileAnalysis> files) {
    std::unordered_set<std::string> names;
    for (const snapshot::FileAnalysis& file : files) {
        names.insert(file.tauri_registered_handlers.begin(), file.tauri_registered_handlers.end());
    }
    return names;
}

snapshot::CommandSiteMap build_registered_handler_map(const snapshot::CommandSiteMap& backend_handlers,
                                                      const std::unordered_set<std::string>& registered) {
    snapshot::CommandSiteMap kept;
    for (const auto& [command, sites] : backend_handlers) {
        for (const snapshot::CommandSite& site : sites) {
            // The test is on the function's name, the entry on the command's. With `load`
            // registered, a site named `load` under command `fetch` is kept under `fetch`, and a
            // site `save` is dropped. Indexing `kept` only once a site passes is what keeps
            // commands without sites out of the map.
            if (registered.empty() || registered.contains(site.name)) kept[command].push_back(site);
        }
    }
    return kept;
}

std::vector<findings::CommandGap> collect_unregistered_handlers(const snapshot::CommandSiteMap& backend_handlers,
                                                                const std::unordered_set<std::string>& registered,
                                                                const std::optional<glob::GlobSet>& focus,
                                                                const std::optional<glob::GlobSet>& exclude) {
    std::vector<findings::CommandGap> gaps;
    for (const auto& [command, sites] : backend_handlers) {
        if (auto gap = findings::unregistered_gap_for_command(command, sites, registered, focus, exclude)) {
            gaps.push_back(std::move(*gap));
        }
    }
    return gaps;
}

HandlerCoverage pair_run_handlers(const std::vector<snapshot::FileAnalysis>& files,
                                  const snapshot::CommandSiteMap& frontend_calls,
                                  const snapshot::CommandSiteMap& backend_handlers,
                                  const std::optional<glob::GlobSet>& focus, const std::optional<glob::GlobSet>& exclude) {
    const std::unordered_set<std::string> registered = collect_registered_names(files);
    const snapshot::CommandSiteMap registered_map = build_registered_handler_map(backend_handlers, registered);
    findings::CommandPairing paired =
        findings::pair_symbols_by_normalized_name(frontend_calls, registered_map, focus, exclude, files,
                                                  snapshot::registered_handler_forms(files));
    // The unregistered list needs `backend_handlers`: `registered_map` has already lost the very
    // handlers it looks for.
    return HandlerCoverage{
        .missing = std::move(paired.missing),
        .unregistered = collect_unregistered_handlers(backend_handlers, registered, focus, exclude),
        .unused = std::move(paired.unused),
    };
}

}  // namespace corv::analyzer
