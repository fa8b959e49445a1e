/*
 * Merges the run's frontend calls and backend handlers into one entry per command name, then turns
 * those entries into bridge records for reports. The gap lists are first reduced to name sets,
 * which give each entry its status. Sorting names and sites makes the result independent of the
 * order in which the maps yield them.
 */
#include "artifacts/analysis_document/command_entries.h"

#include <algorithm>

#include "artifacts/analysis_document/location_json.h"

namespace corv::analyzer {
namespace {

// Works on a copy, so the shared map keeps its order. A name missing from the map gives an empty
// list, which callers read as no site on that side.
std::vector<snapshot::CommandSite> sorted_sites(const snapshot::CommandSiteMap& map, const std::string& name) {
    const auto found = map.find(name);
    if (found == map.end()) return {};
    std::vector<snapshot::CommandSite> sites = found->second;
    std::stable_sort(sites.begin(), sites.end(), [](const snapshot::CommandSite& a, const snapshot::CommandSite& b) {
        if (a.path != b.path) return a.path < b.path;
        return a.line < b.line;
    });
    return sites;
}

// The order of the checks is the precedence: a name in both the unused and the unregistered set
// reports "unused_handler".
std::string_view gap_status(const GapNameSets& gaps, std::string_view name) {
    if (gaps.missing.contains(name)) return "missing_handler";
    if (gaps.unused.contains(name)) return "unused_handler";
    if (gaps.unregistered.contains(name)) return "unregistered_handler";
    return "ok";
}

void add_names(std::unordered_set<std::string_view>& names, const std::vector<findings::CommandGap>& gaps) {
    for (const findings::CommandGap& gap : gaps) names.insert(gap.name);
}

}  // namespace

// The sets hold views of the gaps' names, not copies, so the three vectors must outlive the result
// and stay unmodified while it is used.
GapNameSets gap_name_sets(const std::vector<findings::CommandGap>& missing,
                          const std::vector<findings::CommandGap>& unregistered,
                          const std::vector<findings::CommandGap>& unused) {
    GapNameSets sets;
    add_names(sets.missing, missing);
    add_names(sets.unregistered, unregistered);
    add_names(sets.unused, unused);
    return sets;
}

std::vector<CommandEntry> build_command_entries(const snapshot::CommandSiteMap& frontend,
                                                const snapshot::CommandSiteMap& backend, const GapNameSets& gaps) {
    std::vector<std::string> names;
    names.reserve(frontend.size() + backend.size());
    for (const auto& [name, sites] : frontend) names.push_back(name);
    for (const auto& [name, sites] : backend) names.push_back(name);
    // `unique` drops only neighbouring repeats, so the sort has to come first. Frontend names b, a
    // and backend names b, c become a, b, c.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());

    std::vector<CommandEntry> entries;
    entries.reserve(names.size());
    for (std::string& name : names) {
        CommandEntry entry{.backend = sorted_sites(backend, name), .calls = sorted_sites(frontend, name)};
        // The backend decides the language when a handler exists; otherwise the first call by path
        // and line does.
        if (!entry.backend.empty()) {
            entry.language = language_for_path(entry.backend.front().path);
        } else if (!entry.calls.empty()) {
            entry.language = language_for_path(entry.calls.front().path);
        }
        entry.status = gap_status(gaps, name);
        // Moved last, because the site and status lookups above still read the name.
        entry.name = std::move(name);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<reports::CommandBridge> command_bridges(const std::vector<CommandEntry>& entries,
                                                    const RecordMap& records) {
    std::vector<reports::CommandBridge> bridges;
    bridges.reserve(entries.size());
    for (const CommandEntry& entry : entries) {
        reports::CommandBridge bridge;
        bridge.name = entry.name;
        bridge.status = entry.status;
        bridge.language = entry.language;
        bridge.comm_type = "invoke";
        for (const snapshot::CommandSite& call : entry.calls) bridge.fe_locations.emplace_back(call.path, call.line);
        // With no canonical handler, `be_location` stays unset and the type remains "invoke".
        if (const snapshot::CommandSite* handler = entry.canonical()) {
            bridge.be_location = reports::HandlerTriple{handler->path, handler->line, handler->name};
            // Events are recorded per file, not per handler: two commands handled in the same file
            // both list all events that file emits, repeats included. A handler path without a
            // record adds none.
            const auto file = records.find(handler->path);
            if (file != records.end() && !file->second->event_emits.empty()) {
                bridge.comm_type = "invoke+emit";
                for (const snapshot::EventRef& emit : file->second->event_emits) bridge.emits_events.push_back(emit.name);
            }
        }
        bridges.push_back(std::move(bridge));
    }
    return bridges;
}

}  // namespace corv::analyzer
