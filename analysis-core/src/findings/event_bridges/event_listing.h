// `corv events` as text: the snapshot's event bridges, frontend-to-frontend
// window-sync events apart (they are never orphans), the others with their
// sites and orphan warnings.
#pragma once

#include <string>
#include <vector>

#include "snapshot/bridges.h"

namespace corv::analyzer::findings {

// `fe_sync_only`: only the sync events, with their same-file pattern.
std::string event_bridges_text(const std::vector<snapshot::EventBridge>& bridges, bool fe_sync_only);

}  // namespace corv::analyzer::findings
