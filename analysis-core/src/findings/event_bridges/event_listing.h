// `corv events` as text: the snapshot's event bridges, frontend-to-frontend
// window-sync events apart (they are never orphans), the others with their
// sites and orphan warnings; optionally only the ghosts, orphans or races.
#pragma once

#include <string>
#include <vector>

#include "snapshot/bridges.h"

namespace corv::analyzer::findings {

// Which bridges `corv events` shows: with none of the three set, all of
// them; otherwise those of any kind set.
struct EventSelection {
    bool ghosts = false;   // emitted, never listened to
    bool orphans = false;  // listened to, never emitted (runtime events aside)
    bool races = false;    // emitted from more than one file
};

std::vector<snapshot::EventBridge> select_event_bridges(const std::vector<snapshot::EventBridge>& bridges,
                                                        const EventSelection& selection);

// `fe_sync_only`: only the sync events, with their same-file pattern.
std::string event_bridges_text(const std::vector<snapshot::EventBridge>& bridges, bool fe_sync_only);

}  // namespace corv::analyzer::findings
