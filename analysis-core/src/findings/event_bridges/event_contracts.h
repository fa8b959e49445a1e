// The event contract findings of `corv lint`: ghost emits (an event emitted
// and never listened to) and orphan listeners (listened to, never emitted),
// one entry per site, judged on the snapshot's event bridges by the same
// rules as `corv events --ghosts` and `--orphans`.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

struct EventContractSite {
    std::string name;  // the event
    std::string path;
    std::uint64_t line = 0;
    std::string_view confidence;  // ghosts: `ghost_confidence`; orphans: empty
};

struct EventContracts {
    std::vector<EventContractSite> ghost_emits;       // bridge order, then site order
    std::vector<EventContractSite> orphan_listeners;  // the same
};

EventContracts find_event_contracts(const snapshot::Snapshot& snapshot);

// {"events": {"ghostEmits": [{confidence, line, name, path}...],
// "orphanListeners": [{line, name, path}...]}}.
nlohmann::json event_contracts_json(const EventContracts& contracts);

}  // namespace corv::analyzer::findings
