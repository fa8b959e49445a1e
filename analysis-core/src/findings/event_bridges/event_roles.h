// What an event bridge is to the project: a ghost (emitted, never listened
// to), an orphan listener (listened to, never emitted) or a race (emitted
// from more than one file). Listeners of the runtime's own events
// ("tauri://blur") have their emitter outside the project and are never
// orphans, wherever orphans are counted.
#pragma once

#include <string_view>
#include <vector>

#include "snapshot/bridges.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

// A runtime event name: it begins with "tauri://".
bool is_runtime_event(std::string_view name);

// An event the platform emits: a runtime event, or one the browser or
// Node.js fires (`addEventListener('resize')`, `process.on('exit')`). Its
// listeners are never orphans.
bool is_platform_event(std::string_view name);

// The event name of a name as written: a string literal loses its quotes
// (`"ready"` reads ready); any other text stays.
std::string_view unquoted_event_name(std::string_view written);

// An emit or listen kind of a name written as a string literal
// ("emit_literal", "listen_literal").
bool is_literal_event_kind(std::string_view kind);

// How sure a ghost emit is: "high" only when its name is a literal and no
// listener of the project has a dynamic name (`listen(name, ...)`) that
// could be hearing it; else "low".
std::string_view ghost_confidence(bool literal_name, bool dynamic_listeners);

// Whether any listen of `files` is dynamic (`snapshot::is_dynamic_event`).
bool has_dynamic_listeners(const std::vector<snapshot::FileAnalysis>& files);

bool is_ghost_event(const snapshot::EventBridge& bridge);
bool is_orphan_listener_event(const snapshot::EventBridge& bridge);
bool has_racing_emitters(const snapshot::EventBridge& bridge);

}  // namespace corv::analyzer::findings
