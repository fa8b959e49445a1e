/*
 * Sorts the snapshot's event bridges into ghost emits and orphan listeners by the shared role
 * predicates, then renders both lists as JSON. The two roles need opposite sides of a bridge to be
 * empty, so a bridge adds sites to at most one list.
 */
#include "findings/event_bridges/event_contracts.h"

#include "findings/event_bridges/event_roles.h"

namespace corv::analyzer::findings {

EventContracts find_event_contracts(const snapshot::Snapshot& snapshot) {
    EventContracts contracts;
    const bool dynamic_listeners = has_dynamic_listeners(snapshot.files);
    for (const snapshot::EventBridge& bridge : snapshot.event_bridges) {
        if (is_ghost_event(bridge)) {
            for (const auto& [path, line, kind] : bridge.emits) {
                // The kind is judged per site, so one event can have both "high" and "low"
                // entries; a dynamic listener in any file makes them all "low".
                contracts.ghost_emits.push_back(
                    {bridge.name, path, line, ghost_confidence(is_literal_event_kind(kind), dynamic_listeners)});
            }
        }
        if (is_orphan_listener_event(bridge)) {
            for (const auto& [path, line] : bridge.listens) contracts.orphan_listeners.push_back({bridge.name, path, line, {}});
        }
    }
    return contracts;
}

nlohmann::json event_contracts_json(const EventContracts& contracts) {
    // Made as an explicit array so that having no findings is written as [] and not as null.
    nlohmann::json ghosts = nlohmann::json::array();
    for (const EventContractSite& site : contracts.ghost_emits) {
        ghosts.push_back({{"confidence", site.confidence}, {"line", site.line}, {"name", site.name}, {"path", site.path}});
    }
    nlohmann::json orphans = nlohmann::json::array();
    for (const EventContractSite& site : contracts.orphan_listeners) {
        orphans.push_back({{"line", site.line}, {"name", site.name}, {"path", site.path}});
    }
    return {{"events", {{"ghostEmits", std::move(ghosts)}, {"orphanListeners", std::move(orphans)}}}};
}

}  // namespace corv::analyzer::findings
