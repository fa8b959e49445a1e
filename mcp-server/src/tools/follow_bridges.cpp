/*
 * Turns the snapshot's event and command bridges into JSON sections, and passes the file pipelines
 * through from their own analysis. A bridge joins the two sides of one name, and the sections sort
 * bridges by which side is present. They differ in how they treat the limit: events_section counts
 * on past it, trace_section stops at it, and the other two take none.
 */
#include "mcp-server/src/tools/follow_bridges.h"

#include "common/text/unicode.h"
#include "findings/pipelines/event_pipelines.h"

namespace corv::mcp {

namespace {

nlohmann::json call_sites(const std::vector<snapshot::LocationPair>& sites) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [file, line] : sites) list.push_back({{"file", file}, {"line", line}});
    return list;
}

// Gives null, not an empty object, for a command without a known handler, so the "backend" key is
// present either way.
nlohmann::json handler_object(const std::optional<snapshot::LocationPair>& handler) {
    if (!handler) return nullptr;
    return {{"file", handler->first}, {"line", handler->second}};
}

// Handler and call give four states: both is healthy, just a handler is unused_handler, just a
// call is missing_handler, and neither is orphan.
std::string_view handler_status(const snapshot::CommandBridge& bridge) {
    if (bridge.has_handler) return bridge.is_called ? "healthy" : "unused_handler";
    return bridge.is_called ? "missing_handler" : "orphan";
}

}  // namespace

nlohmann::json events_section(const snapshot::Snapshot& snapshot, std::uint64_t limit) {
    nlohmann::json signals = nlohmann::json::array();
    std::uint64_t ghosts = 0;
    for (const snapshot::EventBridge& bridge : snapshot.event_bridges) {
        // Skips events that have both sides; one with neither goes on and is labelled listen_only,
        // because the status looks at emits alone.
        if (!bridge.emits.empty() && !bridge.listens.empty()) continue;
        ++ghosts;
        // Goes on instead of leaving the loop, so ghost_events covers every one-sided event even
        // when the list is full.
        if (signals.size() >= limit) continue;
        nlohmann::json emits = nlohmann::json::array();
        for (const auto& [file, line, kind] : bridge.emits) emits.push_back({{"file", file}, {"kind", kind}, {"line", line}});
        signals.push_back({{"emits", std::move(emits)},
                           {"is_fe_sync", bridge.is_fe_sync},
                           {"listens", call_sites(bridge.listens)},
                           {"name", bridge.name},
                           {"same_file_sync", bridge.same_file_sync},
                           {"status", bridge.emits.empty() ? "listen_only" : "emit_only"}});
    }
    return {{"ghost_events", ghosts}, {"signals", std::move(signals)}, {"total", snapshot.event_bridges.size()}};
}

nlohmann::json commands_section(const snapshot::Snapshot& snapshot) {
    nlohmann::json missing = nlohmann::json::array();
    nlohmann::json unused = nlohmann::json::array();
    for (const snapshot::CommandBridge& bridge : snapshot.command_bridges) {
        // A bridge enters at most one of the two lists; a healthy one and one with neither handler
        // nor call enter none.
        if (!bridge.has_handler && bridge.is_called) {
            missing.push_back({{"frontend_calls", call_sites(bridge.frontend_calls)}, {"name", bridge.name}});
        } else if (bridge.has_handler && !bridge.is_called) {
            unused.push_back({{"backend", handler_object(bridge.backend_handler)}, {"name", bridge.name}});
        }
    }
    const std::size_t total = snapshot.command_bridges.size();
    const std::size_t flagged = missing.size() + unused.size();
    // Both counts are read before the lists are moved into the answer.
    const std::size_t missing_count = missing.size();
    const std::size_t unused_count = unused.size();
    // The remainder after the flagged ones: 10 bridges with 2 missing and 3 unused give 5. The
    // comparison keeps the unsigned subtraction from wrapping.
    return {{"matched", total > flagged ? total - flagged : 0},
            {"missing_handlers", {{"count", missing_count}, {"signals", std::move(missing)}}},
            {"total", total},
            {"unused_handlers", {{"count", unused_count}, {"signals", std::move(unused)}}}};
}

nlohmann::json trace_section(const snapshot::Snapshot& snapshot, const std::string& handler, std::uint64_t limit) {
    const std::string wanted = text::to_lower(handler);
    nlohmann::json signals = nlohmann::json::array();
    for (const snapshot::CommandBridge& bridge : snapshot.command_bridges) {
        // Leaves the loop at the limit, so later matches are not seen and the total equals the
        // number listed.
        if (signals.size() >= limit) break;
        if (text::to_lower(bridge.name).find(wanted) == std::string::npos) continue;
        signals.push_back({{"backend", handler_object(bridge.backend_handler)},
                           {"frontend_calls", call_sites(bridge.frontend_calls)},
                           {"has_handler", bridge.has_handler},
                           {"is_called", bridge.is_called},
                           {"name", bridge.name},
                           {"status", handler_status(bridge)}});
    }
    const std::size_t listed = signals.size();
    return {{"handler", handler}, {"signals", std::move(signals)}, {"total", listed}};
}

nlohmann::json pipelines_section(const snapshot::Snapshot& snapshot) {
    return analyzer::findings::analyze_file_pipelines(snapshot.files).document;
}

// The text is built from fixed ASCII literals, so the strict default of dump has nothing to
// reject.
std::string trace_without_handler_text() {
    return nlohmann::json{{"error", "trace scope requires 'handler' parameter"},
                          {"example", "follow(scope='trace', handler='toggle_assistant')"},
                          {"hint", "Use commands scope first to see available handlers"}}
        .dump();
}

}  // namespace corv::mcp
