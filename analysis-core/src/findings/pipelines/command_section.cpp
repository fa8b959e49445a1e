// Commands of the pipeline summary: every command's in-scope calls joined
// with its in-scope handlers, with the events each handler's file emits.
#include <set>
#include <string>
#include <unordered_set>

#include "findings/pipelines/pipeline_parts.h"

namespace corv::analyzer::findings::pipeline_parts {

namespace {

using nlohmann::json;

template <class Map>
const typename Map::mapped_type* find_or_null(const Map& map, const std::string& key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

std::vector<const snapshot::CommandSite*> in_scope(const std::vector<snapshot::CommandSite>* sites,
                                                   const PathScope& scope) {
    std::vector<const snapshot::CommandSite*> kept;
    if (sites == nullptr) return kept;
    for (const snapshot::CommandSite& site : *sites) {
        if (scope.contains(site.path)) kept.push_back(&site);
    }
    return kept;
}

// The payload of the first payload site at the same place.
json payload_at(const std::vector<snapshot::PayloadSite>* payloads, const snapshot::CommandSite& site) {
    if (payloads == nullptr) return nullptr;
    for (const snapshot::PayloadSite& payload : *payloads) {
        if (payload.path == site.path && payload.line == site.line) return optional_text(payload.payload);
    }
    return nullptr;
}

json site_entries(const std::vector<const snapshot::CommandSite*>& sites,
                  const std::vector<snapshot::PayloadSite>* payloads, const char* label_key) {
    json entries = json::array();
    for (const snapshot::CommandSite* site : sites) {
        entries.push_back({{label_key, site->name},
                           {"line", site->line},
                           {"path", site->path},
                           {"payload", payload_at(payloads, *site)}});
    }
    return entries;
}

// Every emit of each handler's file, whichever function makes it; at most
// `handler_emit_limit` of them.
json handler_emits(const std::string& command, const std::vector<const snapshot::CommandSite*>& handlers,
                   const EmitsByFile& emits_by_file, std::vector<CutHandlerEmits>& cut_chains) {
    json entries = json::array();
    std::size_t total = 0;
    for (const snapshot::CommandSite* handler : handlers) {
        const auto emits = emits_by_file.find(handler->path);
        if (emits == emits_by_file.end()) continue;
        total += emits->second.size();
        for (const EventOccurrence& emit : emits->second) {
            if (entries.size() == handler_emit_limit) break;
            entries.push_back({{"handler", handler->name},
                               {"line", emit.line},
                               {"name", emit.written_name},
                               {"normalized", emit.normalized},
                               {"path", handler->path},
                               {"payload", optional_text(emit.payload)}});
        }
    }
    if (total > handler_emit_limit) cut_chains.push_back({command, total});
    return entries;
}

// A plugin's own command, or one whose handler a macro generates and a
// `generate_handler!` list registers: the call has its answer.
bool answered_elsewhere(const std::string& name, const std::unordered_set<std::string>& registered) {
    return snapshot::is_plugin_command_key(name) || registered.contains(snapshot::command_pairing_form(name));
}

const char* chain_status(bool has_calls, bool has_handlers) {
    if (has_handlers == has_calls) return "ok";
    return has_calls ? "missing_handler" : "unused_handler";
}

}  // namespace

json command_section(const snapshot::CommandSiteMap& frontend_calls, const snapshot::CommandSiteMap& backend_handlers,
                     const snapshot::PayloadSiteMap& call_payloads, const snapshot::PayloadSiteMap& handler_payloads,
                     const PathScope& scope, const EmitsByFile& emits_by_file,
                     const std::unordered_set<std::string>& registered, std::vector<CutHandlerEmits>& cut_chains) {
    std::set<std::string> names;
    for (const auto& [name, sites] : frontend_calls) names.insert(name);
    for (const auto& [name, sites] : backend_handlers) names.insert(name);

    json chains = json::array();
    for (const std::string& name : names) {
        const std::vector<const snapshot::CommandSite*> calls = in_scope(find_or_null(frontend_calls, name), scope);
        const std::vector<const snapshot::CommandSite*> handlers =
            in_scope(find_or_null(backend_handlers, name), scope);
        chains.push_back({{"callCount", calls.size()},
                          {"calls", site_entries(calls, find_or_null(call_payloads, name), "alias")},
                          {"handlerCount", handlers.size()},
                          {"handlerEmits", handler_emits(name, handlers, emits_by_file, cut_chains)},
                          {"handlers", site_entries(handlers, find_or_null(handler_payloads, name), "name")},
                          {"name", name},
                          {"status", chain_status(!calls.empty(), !handlers.empty() || answered_elsewhere(name, registered))}});
    }
    return {
        {"chains", std::move(chains)},
        {"stats",
         {{"total", names.size()}, {"withCalls", frontend_calls.size()}, {"withHandlers", backend_handlers.size()}}}};
}

}  // namespace corv::analyzer::findings::pipeline_parts
