/*
 * Joins what single files reported into bridges that span the whole run. Both builders group sites
 * in an ordered map, by pairing form for commands and by name for events, then turn each group
 * into at most one bridge, so the output follows key order. Commands without a literal call get a
 * second chance through dynamic invokes, and template listeners are folded into the events they
 * hear before any event bridge is made.
 */
#include "scan/bridge_building.h"

#include <algorithm>
#include <map>
#include <set>

#include "findings/command_bridges/dynamic_invokes.h"
#include "findings/event_bridges/template_listens.h"
#include "findings/pipelines/event_names.h"
#include "snapshot/event_aliases.h"

namespace corv::analyzer {

std::vector<snapshot::CommandBridge> build_command_bridges(const CommandSiteMap& calls, const CommandSiteMap& handlers,
                                                           const std::unordered_set<std::string>& registered,
                                                           const std::vector<snapshot::FileAnalysis>& files) {
    const findings::DynamicInvokes dynamic(files);
    // Holds pointers to the keys of `calls` and `handlers`, which must stay unmodified while the
    // groups are in use. Each side is a list because several spellings can share one pairing form.
    struct Keys {
        std::vector<const std::string*> calls;
        std::vector<const std::string*> handlers;
    };
    std::map<std::string, Keys> by_name;
    for (const auto& [key, sites] : calls) by_name[snapshot::command_pairing_form(key)].calls.push_back(&key);
    for (const auto& [key, sites] : handlers) by_name[snapshot::command_pairing_form(key)].handlers.push_back(&key);

    std::vector<snapshot::CommandBridge> bridges;
    bridges.reserve(by_name.size());
    for (const auto& [normalized, keys] : by_name) {
        // A handler that a macro generates has no site of its own: its
        // registration answers the call.
        const bool registered_only = keys.handlers.empty() && registered.contains(normalized);
        // A plugin call no handler of that plugin answers is the plugin's
        // own business, never a missing command, unless the plugin's
        // handlers are in the project.
        if (keys.handlers.empty() && !registered_only && !keys.calls.empty() &&
            snapshot::is_plugin_command_key(*keys.calls.front()) &&
            !snapshot::plugin_has_handlers(*keys.calls.front(), handlers)) {
            continue;
        }
        snapshot::CommandBridge bridge;
        for (const std::string* key : keys.calls) {
            for (const CommandSite& site : calls.at(*key)) bridge.frontend_calls.emplace_back(site.path, site.line);
        }
        if (!keys.handlers.empty()) {
            // Only the first site of the first handler spelling is reported; further handlers with
            // the same form do not show in the bridge.
            const std::vector<CommandSite>& sites = handlers.at(*keys.handlers.front());
            if (!sites.empty()) bridge.backend_handler = snapshot::LocationPair{sites.front().path, sites.front().line};
        }
        // A registered command without a handler site gets `has_handler` true while
        // `backend_handler` stays unset, so readers must not infer one from the other.
        bridge.has_handler = !keys.handlers.empty() || registered_only;
        bridge.name = !keys.handlers.empty() ? *keys.handlers.front()
                      : !keys.calls.empty() ? *keys.calls.front()
                                            : normalized;
        // Dynamic sites are a fallback only: one literal call is enough to keep them out of the
        // bridge.
        if (bridge.frontend_calls.empty() && !keys.handlers.empty() && dynamic.count() > 0) {
            bridge.frontend_calls = dynamic.sites_naming(normalized);
        }
        // Has to follow the dynamic lookup, or a handler reached only that way would be marked as
        // not called.
        bridge.is_called = !bridge.frontend_calls.empty();
        bridges.push_back(std::move(bridge));
    }
    return bridges;
}

namespace {

// The sites of one event name. `frontend_only` starts true and is only ever and-ed, so a single
// site in another language makes it false for good. The file sets serve the same-file test.
struct EventSites {
    std::vector<snapshot::EmitSite> emits;
    std::vector<snapshot::LocationPair> listens;
    std::set<std::string> emitting_files;
    std::set<std::string> listening_files;
    bool frontend_only = true;
};

// Each event a template listener hears takes the template's listens (after
// its own); the template's own bridge goes.
void fold_template_listens(std::map<std::string, EventSites>& by_event) {
    std::vector<findings::FoldedEventName> names;
    names.reserve(by_event.size());
    for (const auto& [name, sites] : by_event) {
        names.push_back({name, findings::normalize_event_name(name), !sites.emits.empty(), !sites.listens.empty()});
    }
    std::vector<std::string> folded;
    for (const findings::TemplateHearing& hearing : findings::match_template_listens(names)) {
        folded.emplace_back(hearing.template_name);
        const EventSites& template_sites = by_event.at(folded.back());
        for (std::string_view heard : hearing.heard) {
            EventSites& sites = by_event.at(std::string(heard));
            sites.listens.insert(sites.listens.end(), template_sites.listens.begin(), template_sites.listens.end());
            sites.listening_files.insert(template_sites.listening_files.begin(), template_sites.listening_files.end());
            // A template heard in a backend file makes the event a mixed one too, which later
            // rules out `is_fe_sync`.
            sites.frontend_only &= template_sites.frontend_only;
        }
    }
    // Erasing waits until all hearings are applied, because `at` throws for a missing name and a
    // later hearing may still need the entry.
    for (const std::string& name : folded) by_event.erase(name);
}

}  // namespace

std::vector<snapshot::EventBridge> build_event_bridges(const std::vector<snapshot::FileAnalysis>& files) {
    std::map<std::string, EventSites> by_event;
    for (const snapshot::FileAnalysis& file : files) {
        const bool frontend = file.language == "ts" || file.language == "js";
        for (const snapshot::EventRef& emit : file.event_emits) {
            // Skipped before the map is indexed, since indexing alone would create an empty entry
            // and with it a bridge.
            if (snapshot::is_dynamic_event(emit)) continue;
            EventSites& sites = by_event[emit.name];
            sites.emits.emplace_back(file.path, emit.line, emit.kind);
            sites.emitting_files.insert(file.path);
            sites.frontend_only &= frontend;
        }
        for (const snapshot::EventRef& listen : file.event_listens) {
            if (snapshot::is_dynamic_event(listen)) continue;
            EventSites& sites = by_event[listen.name];
            sites.listens.emplace_back(file.path, listen.line);
            sites.listening_files.insert(file.path);
            sites.frontend_only &= frontend;
        }
    }
    // Must run before the loop below, which moves the site lists out of the map.
    fold_template_listens(by_event);
    std::vector<snapshot::EventBridge> bridges;
    bridges.reserve(by_event.size());
    for (auto& [name, sites] : by_event) {
        snapshot::EventBridge bridge{
            .name = name, .emits = std::move(sites.emits), .listens = std::move(sites.listens)};
        // Reads the lists from the bridge because those in `sites` have been moved away.
        bridge.is_fe_sync = !bridge.emits.empty() && !bridge.listens.empty() && sites.frontend_only;
        // One shared file is enough: emits in a.ts and b.ts with a listen in b.ts set both flags.
        // A further listen in a Rust file clears `frontend_only`, and then both are false.
        bridge.same_file_sync =
            bridge.is_fe_sync && std::any_of(sites.emitting_files.begin(), sites.emitting_files.end(),
                                             [&](const std::string& f) { return sites.listening_files.contains(f); });
        bridges.push_back(std::move(bridge));
    }
    return bridges;
}

}  // namespace corv::analyzer
