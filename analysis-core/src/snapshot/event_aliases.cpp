/*
 * Parses the user's event aliases, recognises events without a usable name, and picks out listened
 * events that nothing emits. The alias path runs from the environment text through
 * parse_event_aliases to a table that event_alias_table keeps for the process. Orphan selection
 * decides first on all sites of an event and only then applies the path globs.
 */
#include "snapshot/event_aliases.h"

#include <algorithm>
#include <cstdlib>

#include "common/text/unicode.h"
#include "common/text/utf8.h"

namespace corv::snapshot {

bool is_nameless_event(std::string_view name) { return name.empty() || name == "?"; }

bool is_dynamic_event(const EventRef& reference) {
    return is_nameless_event(reference.name) || reference.kind.ends_with("_ident");
}

EventAliasTable parse_event_aliases(std::string_view value) {
    EventAliasTable table;
    std::size_t start = 0;
    // The last item sets start to size + 1, which ends the loop; an empty text gets one pass,
    // whose empty item is skipped.
    while (start <= value.size()) {
        const std::size_t end = std::min(value.find_first_of(";,", start), value.size());
        const std::string_view item = text::trim(value.substr(start, end - start));
        start = end + 1;
        const std::size_t equals = item.find('=');
        if (item.empty() || equals == std::string_view::npos) continue;
        // Only the first "=" splits, so "Old=a=b" maps "old" to "a=b". Lowering the alias here is
        // what lets resolve_event_alias find it.
        table[text::to_lower(text::trim(item.substr(0, equals)))] = std::string(text::trim(item.substr(equals + 1)));
    }
    return table;
}

EventAliasTable read_event_aliases() {
    const char* value = std::getenv(event_aliases_variable);
    if (value == nullptr || !text::is_valid_utf8(value)) return {};
    return parse_event_aliases(value);
}

const EventAliasTable& event_alias_table() {
    static const EventAliasTable table = read_event_aliases();
    return table;
}

std::string resolve_event_alias(const EventAliasTable& table, std::string_view name) {
    const auto found = table.find(text::to_lower(name));
    if (found == table.end()) return std::string(name);
    // One step only: with "a=b;b=c", "a" resolves to "b".
    return found->second;
}

std::vector<LocationPair> filter_sites_by_globs(const std::vector<EventSite>& sites,
                                                const std::optional<glob::GlobSet>& include,
                                                const std::optional<glob::GlobSet>& exclude) {
    std::vector<LocationPair> kept;
    for (const EventSite& site : sites) {
        // Exclusion wins when a path matches both sets.
        if (exclude && exclude->matches(site.path)) continue;
        if (include && !include->matches(site.path)) continue;
        kept.emplace_back(site.path, site.line);
    }
    return kept;
}

std::vector<UnmatchedEvent> select_orphan_listeners(const std::map<std::string, std::vector<EventSite>>& listen_index,
                                                    const std::set<std::string>& emitted_names,
                                                    const std::optional<glob::GlobSet>& include,
                                                    const std::optional<glob::GlobSet>& exclude) {
    std::vector<UnmatchedEvent> orphans;
    for (const auto& [event, sites] : listen_index) {
        // Tests the names recorded at the sites, not the index key, and counts sites the globs
        // would drop.
        const bool emitted = std::any_of(sites.begin(), sites.end(),
                                         [&](const EventSite& site) { return emitted_names.contains(site.name); });
        if (emitted) continue;
        std::vector<LocationPair> kept = filter_sites_by_globs(sites, include, exclude);
        if (kept.empty()) continue;
        // The kept pairs carry no name, so the site is looked up again by path and line; it exists
        // because every kept pair was copied from `sites`.
        const auto first = std::find_if(sites.begin(), sites.end(), [&](const EventSite& site) {
            return site.path == kept.front().first && site.line == kept.front().second;
        });
        orphans.push_back(UnmatchedEvent{event, std::move(kept), {}, first->name});
    }
    return orphans;
}

}  // namespace corv::snapshot
