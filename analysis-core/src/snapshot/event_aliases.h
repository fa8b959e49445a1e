// Small services of the event analysis: the user's event-name aliases
// (environment variable CORV_EVENT_ALIASES, "alias=event" items separated by
// ';' or ','), the names no event has, and the selection of listened events
// that nothing emits, filtered by the user's path globs.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/glob/glob_set.h"
#include "snapshot/bridges.h"
#include "snapshot/file_analysis.h"

namespace corv::snapshot {

inline constexpr const char* event_aliases_variable = "CORV_EVENT_ALIASES";

// Lower-cased alias -> the event name it stands for (trimmed, case kept).
using EventAliasTable = std::map<std::string, std::string>;

// Parses the variable's text; a later item with the same alias wins.
EventAliasTable parse_event_aliases(std::string_view value);
// The table of the environment as it is now (empty when the variable is
// unset or not valid UTF-8).
EventAliasTable read_event_aliases();
// The process-wide table, read from the environment on first use only.
const EventAliasTable& event_alias_table();
// The event name `name` stands for: its lower-cased form looked up in the
// table, or `name` unchanged when it is no alias.
std::string resolve_event_alias(const EventAliasTable& table, std::string_view name);

// A name no event has: empty, or the "?" of an argument that names nothing
// readable. Such references join no bridge, pipeline or dispatch edge.
bool is_nameless_event(std::string_view name);

// A reference whose event the project cannot name: a nameless one, or a
// dynamic one whose argument is a variable or parameter the scan found no
// literal value for (`emit(event, ...)`, kind "emit_ident"). It joins no
// bridge or pipeline and is never a ghost or an orphan; it only makes the
// other side's findings less certain.
bool is_dynamic_event(const EventRef& reference);

// A listen (or emit) site and the event name recorded there.
struct EventSite {
    std::string path;
    std::uint64_t line = 0;
    std::string name;
};

// An event whose sites have no counterpart (a listened event nothing emits).
struct UnmatchedEvent {
    std::string name;                             // the event, as keyed in the index
    std::vector<LocationPair> sites;              // the sites that passed the path filters, in input order
    std::vector<LocationPair> counterpart_sites;  // sites of the other side; empty for orphan listeners
    std::string recorded_name;                    // the name recorded at the first kept site
};

// Sites whose path is not excluded and, when an inclusion set is given, is
// included; order kept.
std::vector<LocationPair> filter_sites_by_globs(const std::vector<EventSite>& sites,
                                                const std::optional<glob::GlobSet>& include,
                                                const std::optional<glob::GlobSet>& exclude);

// One record per listened event that no emitted name matches and that keeps
// at least one site after the path filters, in the index's order.
std::vector<UnmatchedEvent> select_orphan_listeners(const std::map<std::string, std::vector<EventSite>>& listen_index,
                                                    const std::set<std::string>& emitted_names,
                                                    const std::optional<glob::GlobSet>& include,
                                                    const std::optional<glob::GlobSet>& exclude);

}  // namespace corv::snapshot
