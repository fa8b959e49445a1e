// The matching key of a Tauri event name: aliases resolved, then every
// character that is not a letter, a digit or "*" turned into "_", ASCII
// capitals lowered. app:ready, app-ready and App Ready all give app_ready.
#pragma once

#include <string>
#include <string_view>

#include "snapshot/event_aliases.h"

namespace corv::analyzer::findings {

// The name's full lower-case form is looked up in `aliases`; a match
// replaces the name by its canonical event before the characters are
// mapped. Nothing is trimmed and runs of "_" are not collapsed.
std::string normalize_event_name(std::string_view name, const snapshot::EventAliasTable& aliases);

// The same with the process's alias table (CORV_EVENT_ALIASES, read once).
std::string normalize_event_name(std::string_view name);

}  // namespace corv::analyzer::findings
