#include "findings/event_bridges/event_roles.h"

#include <string>

namespace corv::analyzer::findings {

bool is_runtime_event(std::string_view name) { return name.starts_with("tauri://"); }

std::string_view unquoted_event_name(std::string_view written) {
    const bool quoted = written.size() >= 2 && (written.front() == '"' || written.front() == '\'') &&
                        written.back() == written.front();
    return quoted ? written.substr(1, written.size() - 2) : written;
}

bool is_ghost_event(const snapshot::EventBridge& bridge) { return !bridge.emits.empty() && bridge.listens.empty(); }

bool is_orphan_listener_event(const snapshot::EventBridge& bridge) {
    return !bridge.listens.empty() && bridge.emits.empty() && !is_runtime_event(bridge.name);
}

bool has_racing_emitters(const snapshot::EventBridge& bridge) {
    for (const auto& [path, line, kind] : bridge.emits) {
        if (path != std::get<0>(bridge.emits.front())) return true;
    }
    return false;
}

}  // namespace corv::analyzer::findings
