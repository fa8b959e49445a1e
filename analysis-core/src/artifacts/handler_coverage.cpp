#include "artifacts/handler_coverage.h"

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

}  // namespace corv::analyzer
