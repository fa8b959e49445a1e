/*
 * Joins command calls to Tauri handlers and event emits to listens, and records the results as
 * dispatch edges, tags and reachability. The handlers of all files are indexed by match key before
 * a call is looked up, and the calls are all resolved before unmatched handlers are tagged, so
 * these steps cannot be interleaved. Events are then collected into two maps by name and joined.
 * The index and the maps hold pointers into input.files, which must stay unchanged during the run.
 */
#include "passes/semantic/tauri_semantics.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "output/visible_text.h"
#include "platform/stdio.h"
#include "snapshot/command_sites.h"
#include "snapshot/event_aliases.h"

namespace corv::analyzer::semantic {

namespace {

using snapshot::CommandRef;
using snapshot::DispatchKind;

struct Handler {
    const std::string* path;
    const CommandRef* ref;
};

std::uint32_t line_of(std::uint64_t line) {
    // A line too large for 32 bits is held at the maximum instead of wrapping: 4294967296 gives
    // 4294967295, not 0.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(line, std::numeric_limits<std::uint32_t>::max()));
}

// The TypeScript entry wins; JavaScript is asked just when there is none.
const IdiomEntry* site_entry(const IdiomRegistry& registry, std::string_view name) {
    if (const IdiomEntry* entry = lookup_idiom(registry, LanguageKind::typescript, name)) return entry;
    return lookup_idiom(registry, LanguageKind::javascript, name);
}

snapshot::IdiomTag inferred(std::string label, snapshot::RuntimeRole role, std::string reasoning) {
    // The label serves both as the tag's name and as its Custom classifier, so it is copied, while
    // the reasoning is moved.
    return snapshot::IdiomTag{label, snapshot::idiom_classifier::Custom{label}, role,
                              snapshot::IdiomSource::InferredFromCode, std::move(reasoning)};
}

// Used for site keys and messages, not for matching: plugin "fs" with command "read" gives
// "plugin:fs|read".
std::string display_name(const CommandRef& call) {
    return call.plugin_name ? "plugin:" + *call.plugin_name + "|" + call.name : call.name;
}

using Sites = std::map<std::string, std::vector<std::pair<const std::string*, std::uint64_t>>>;

void collect_events(const SemanticPassInput& input, snapshot::SemanticFacts& facts, Sites& emits, Sites& listens) {
    // Either entry may be null when the registry has no such name; the tags are then left out, but
    // the sites are still collected for joining.
    const IdiomEntry* emit_entry = site_entry(input.registry, "emit");
    const IdiomEntry* listen_entry = site_entry(input.registry, "listen");
    for (const snapshot::FileAnalysis& file : input.files) {
        // A nameless or dynamic event joins nothing: its sites are tagged, not
        // joined.
        for (const snapshot::EventRef& emit : file.event_emits) {
            if (emit_entry) add_tag(facts, file.path + "::emit:" + emit.name, idiom_tag_from_entry(*emit_entry));
            if (!snapshot::is_dynamic_event(emit)) emits[emit.name].emplace_back(&file.path, emit.line);
        }
        for (const snapshot::EventRef& listen : file.event_listens) {
            if (listen_entry)
                add_tag(facts, file.path + "::listen:" + listen.name, idiom_tag_from_entry(*listen_entry));
            if (!snapshot::is_dynamic_event(listen)) listens[listen.name].emplace_back(&file.path, listen.line);
        }
    }
}

void join_events(const Sites& emits, const Sites& listens, snapshot::SemanticFacts& facts) {
    for (const auto& [name, emitted] : emits) {
        const auto heard = listens.find(name);
        if (heard == listens.end()) continue;
        // Every emit pairs with every listen, so 3 emits and 4 listens make 12 edges. The total is
        // taken before the limit applies, which lets the warning say how many were cut.
        const std::size_t total = emitted.size() * heard->second.size();
        std::size_t kept = 0;
        for (const auto& [emit_path, emit_line] : emitted) {
            for (const auto& [listen_path, listen_line] : heard->second) {
                // This leaves just the inner loop; for the remaining emits it fires at once, so
                // kept stays at the limit.
                if (kept == kMaxEventEdgesPerName) break;
                // The edge carries the line of the emit; of the listen it keeps just the file.
                facts.dispatch_edges.push_back(snapshot::DispatchEdge{
                    *emit_path, line_of(emit_line), DispatchKind::TauriEvent, "event:" + name, *listen_path});
                ++kept;
            }
        }
        if (kept < total) {
            platform::write_stderr("[corvane][warn] semantic: TauriRuntimeSemantics: event '" + output::visible(name) +
                                   "' joins " + std::to_string(emitted.size()) + " emits with " +
                                   std::to_string(heard->second.size()) + " listens; kept the first " +
                                   std::to_string(kMaxEventEdgesPerName) + " of " + std::to_string(total) + " edges\n");
        }
    }
}

}  // namespace

// A call carries its plugin itself, while a handler's plugin is looked up in PluginRegistrations
// and passed to the other overload.
std::string command_match_key(const CommandRef& command) {
    return command_match_key(command.name, command.plugin_name);
}

// The plugin is part of the key, so commands of the same name in plugins "fs" and "db" do not
// meet. Both sides must build their keys here, since the name is compared in its
// tauri_command_form.
std::string command_match_key(std::string_view name, const std::optional<std::string>& plugin) {
    return plugin.value_or("") + ":" + snapshot::tauri_command_form(name);
}

void run_tauri_semantics(const SemanticPassInput& input, snapshot::SemanticFacts& facts) {
    std::unordered_map<std::string, std::vector<Handler>> index;
    std::vector<Handler> handlers;
    std::unordered_set<std::string_view> registered;
    const snapshot::PluginRegistrations plugins(input.files);
    for (const snapshot::FileAnalysis& file : input.files) {
        registered.insert(file.tauri_registered_handlers.begin(), file.tauri_registered_handlers.end());
        for (const CommandRef& handler : file.command_handlers) {
            handlers.push_back({&file.path, &handler});
            const std::optional<std::string>& plugin = plugins.plugin_of(file.path, handler);
            const std::string key = command_match_key(handler.name, plugin);
            index[key].push_back({&file.path, &handler});
            // A handler with a different exposed name is indexed under both, so a call by either
            // one finds it.
            if (handler.exposed_name && *handler.exposed_name != handler.name) {
                // Listed once when both names meet under one key.
                if (const std::string exposed_key = command_match_key(*handler.exposed_name, plugin);
                    exposed_key != key) {
                    index[exposed_key].push_back({&file.path, &handler});
                }
            }
        }
    }

    const IdiomEntry* command_entry = lookup_idiom(input.registry, LanguageKind::rust, "#[tauri::command]");
    const IdiomEntry* invoke_entry = site_entry(input.registry, "invoke");
    const IdiomEntry* register_entry = lookup_idiom(input.registry, LanguageKind::rust, "generate_handler!");

    // Holds symbol keys, not handlers, so handlers with the same file and name count as matched
    // together.
    std::unordered_set<std::string> matched;
    for (const snapshot::FileAnalysis& file : input.files) {
        for (const CommandRef& call : file.command_calls) {
            const std::string shown = display_name(call);
            const std::string site = file.path + "::invoke:" + shown;
            if (invoke_entry) add_tag(facts, site, idiom_tag_from_entry(*invoke_entry));
            const auto found = index.find(command_match_key(call));
            if (found == index.end()) {
                // The tag goes on the same site key as the invoke tag, so an unmatched call can
                // carry both.
                add_tag(
                    facts, site,
                    inferred("frontend-orphan", snapshot::RuntimeRole::Internal,
                             "Frontend invokes '" + shown + "' but no matching #[tauri::command] handler was found."));
                continue;
            }
            // Handlers sharing a key each get an edge and are reached. The edge and the symbol use
            // the handler's declared name, even when the call matched its exposed name.
            for (const Handler& handler : found->second) {
                facts.dispatch_edges.push_back(snapshot::DispatchEdge{
                    file.path, line_of(call.line), DispatchKind::TauriInvoke, handler.ref->name, *handler.path});
                const std::string symbol = symbol_key(*handler.path, handler.ref->name);
                matched.insert(symbol);
                mark_reached(facts, symbol,
                             snapshot::reach_reason::DispatchHandler{file.path, DispatchKind::TauriInvoke});
            }
        }
    }

    // Walks the plain list and not the index, where a handler can stand under two keys and would
    // be tagged twice.
    for (const Handler& handler : handlers) {
        const std::string symbol = symbol_key(*handler.path, handler.ref->name);
        if (command_entry) add_tag(facts, symbol, idiom_tag_from_entry(*command_entry));
        // Registration is compared by declared name across all files, since a handler may be
        // registered in another file than its own.
        if (register_entry && registered.contains(handler.ref->name)) {
            add_tag(facts, symbol, idiom_tag_from_entry(*register_entry));
        }
        if (!matched.contains(symbol)) {
            add_tag(facts, symbol,
                    inferred("dead-likely-tauri", snapshot::RuntimeRole::Internal,
                             "Tauri handler '" + handler.ref->name +
                                 "' has no frontend invoke() site in the current scan."));
            facts.reachability.unreached_symbols.insert(symbol);
            // Unknown just fills a gap: a reason recorded earlier for this symbol stays.
            facts.reachability.reasons.try_emplace(symbol, snapshot::reach_reason::Unknown{});
        }
    }

    Sites emits;
    Sites listens;
    collect_events(input, facts, emits, listens);
    join_events(emits, listens, facts);
}

}  // namespace corv::analyzer::semantic
