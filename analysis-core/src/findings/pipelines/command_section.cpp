// Commands of the pipeline summary: every command's in-scope calls joined
// with its in-scope handlers (paired by `snapshot::command_pairing_form`, as
// the command bridges are), with the events each handler's file emits.
#include <algorithm>
#include <map>
#include <string>
#include <unordered_set>

#include "findings/pipelines/pipeline_parts.h"

namespace corv::analyzer::findings::pipeline_parts {

namespace {

using nlohmann::json;

// A null result means the key is absent, as distinct from a key with an empty list. The pointer
// leads into the map itself, so the map must stay alive and unchanged while it is used.
template <class Map>
const typename Map::mapped_type* find_or_null(const Map& map, const std::string& key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

// A site with the payload sites of its command's key.
struct KeyedSite {
    const snapshot::CommandSite* site;
    // Null when the payload map does not hold the key. Both pointers lead into the caller's maps.
    const std::vector<snapshot::PayloadSite>* payloads;
};

// The in-scope sites of every key, key after key.
std::vector<KeyedSite> in_scope(const std::vector<const std::string*>& keys, const snapshot::CommandSiteMap& sites,
                                const snapshot::PayloadSiteMap& payloads, const PathScope& scope) {
    std::vector<KeyedSite> kept;
    for (const std::string* key : keys) {
        const std::vector<snapshot::CommandSite>* listed = find_or_null(sites, *key);
        if (listed == nullptr) continue;
        // Looked up by the command's exact key, not by its pairing form: two spellings joined in
        // one chain each keep their own payload list.
        const std::vector<snapshot::PayloadSite>* known = find_or_null(payloads, *key);
        for (const snapshot::CommandSite& site : *listed) {
            if (scope.contains(site.path)) kept.push_back({&site, known});
        }
    }
    return kept;
}

// The payload of the first payload site at the same place.
json payload_at(const std::vector<snapshot::PayloadSite>* payloads, const snapshot::CommandSite& site) {
    if (payloads == nullptr) return nullptr;
    for (const snapshot::PayloadSite& payload : *payloads) {
        // Place means path and line, with no column: two calls of one command on the same line
        // both get the first payload listed there.
        if (payload.path == site.path && payload.line == site.line) return optional_text(payload.payload);
    }
    return nullptr;
}

json site_entries(const std::vector<KeyedSite>& sites, const char* label_key) {
    json entries = json::array();
    for (const auto& [site, payloads] : sites) {
        entries.push_back({{label_key, site->name},
                           {"line", site->line},
                           {"path", site->path},
                           {"payload", payload_at(payloads, *site)}});
    }
    return entries;
}

// Every emit of each handler's file, whichever function makes it; at most
// `handler_emit_limit` of them.
json handler_emits(const std::string& command, const std::vector<KeyedSite>& handlers,
                   const EmitsByFile& emits_by_file, std::vector<CutHandlerEmits>& cut_chains) {
    json entries = json::array();
    std::size_t total = 0;
    // The walk goes by handler, not by file, so two handlers in one file each list that file's
    // emits under their own name, and both count towards the limit.
    for (const auto& [handler, payloads] : handlers) {
        const auto emits = emits_by_file.find(handler->path);
        if (emits == emits_by_file.end()) continue;
        // Added before the limit is tested, and the break below leaves the inner loop only, so the
        // total goes on growing after the list is full. Two handlers whose files hold 700 and 600
        // emits give 1000 entries and a total of 1300.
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
    // Exactly `handler_emit_limit` emits are a full list, not a cut one, hence the strict
    // comparison.
    if (total > handler_emit_limit) cut_chains.push_back({command, total});
    return entries;
}

// A plugin's own command, or one whose handler a macro generates and a
// `generate_handler!` list registers: the call has its answer.
bool answered_elsewhere(const std::string& name, const std::unordered_set<std::string>& registered) {
    return snapshot::is_plugin_command_key(name) || registered.contains(snapshot::command_pairing_form(name));
}

const char* chain_status(bool has_calls, bool has_handlers) {
    // Equal flags also cover a command with neither side in scope: its chain stays in the list
    // with zero counts and the status "ok".
    if (has_handlers == has_calls) return "ok";
    return has_calls ? "missing_handler" : "unused_handler";
}

}  // namespace

json command_section(const snapshot::CommandSiteMap& frontend_calls, const snapshot::CommandSiteMap& backend_handlers,
                     const snapshot::PayloadSiteMap& call_payloads, const snapshot::PayloadSiteMap& handler_payloads,
                     const PathScope& scope, const EmitsByFile& emits_by_file,
                     const std::unordered_set<std::string>& registered, std::vector<CutHandlerEmits>& cut_chains) {
    // One chain per pairing form, as the command bridges pair them.
    struct Keys {
        // Pointers to the keys of the two site maps, which therefore must not change while the
        // chains are built.
        std::vector<const std::string*> calls;
        std::vector<const std::string*> handlers;
    };
    // Keyed by pairing form, so spellings that share a form meet in one entry, whichever map they
    // come from.
    std::map<std::string, Keys> by_form;
    for (const auto& [name, sites] : frontend_calls) by_form[snapshot::command_pairing_form(name)].calls.push_back(&name);
    for (const auto& [name, sites] : backend_handlers) {
        by_form[snapshot::command_pairing_form(name)].handlers.push_back(&name);
    }

    json chains = json::array();
    std::size_t with_calls = 0;
    std::size_t with_handlers = 0;
    for (const auto& [form, keys] : by_form) {
        // An entry exists only because a key was pushed into one of its lists, so when there is no
        // handler key there is a call key and `front()` is valid. The handler's spelling wins over
        // the call's.
        const std::string& name = !keys.handlers.empty() ? *keys.handlers.front() : *keys.calls.front();
        // Counted from the keys before the scope is applied, while `callCount` and `handlerCount`
        // count sites in scope: a command called only from an excluded file adds one to
        // `withCalls` and shows a `callCount` of 0.
        with_calls += !keys.calls.empty();
        with_handlers += !keys.handlers.empty();
        const std::vector<KeyedSite> calls = in_scope(keys.calls, frontend_calls, call_payloads, scope);
        const std::vector<KeyedSite> handlers = in_scope(keys.handlers, backend_handlers, handler_payloads, scope);
        chains.push_back({{"callCount", calls.size()},
                          {"calls", site_entries(calls, "alias")},
                          {"handlerCount", handlers.size()},
                          {"handlerEmits", handler_emits(name, handlers, emits_by_file, cut_chains)},
                          {"handlers", site_entries(handlers, "name")},
                          {"name", name},
                          {"status", chain_status(!calls.empty(), !handlers.empty() || answered_elsewhere(name, registered))}});
    }
    // The chains were built in order of pairing form; this puts them in order of the name shown,
    // which may be spelled differently from its form.
    std::stable_sort(chains.begin(), chains.end(), [](const json& a, const json& b) {
        return a["name"].get_ref<const std::string&>() < b["name"].get_ref<const std::string&>();
    });
    return {{"chains", std::move(chains)},
            {"stats", {{"total", by_form.size()}, {"withCalls", with_calls}, {"withHandlers", with_handlers}}}};
}

}  // namespace corv::analyzer::findings::pipeline_parts
