/*
 * Filters event bridges by role and renders them as text. Rendering first splits the bridges into
 * frontend sync events and the others, keeping their order within each group. The full listing
 * shows sync events in a compact form and the others as detailed blocks with warnings, while the
 * sync-only listing uses the detailed block for sync events too.
 */
#include "findings/event_bridges/event_listing.h"

#include <fmt/format.h>

#include "findings/event_bridges/event_roles.h"
#include "output/visible_text.h"

namespace corv::analyzer::findings {

namespace {

using output::visible;

constexpr std::size_t shown_sites = 3;

// Reads sites by position with std::get, so it serves both the emits, which also carry a kind, and
// the listens, which are path and line pairs. It prints every site, without the limit of the
// detailed blocks.
template <class Site>
std::string site_list(const std::vector<Site>& sites) {
    std::string joined;
    for (const Site& site : sites) {
        joined += (joined.empty() ? "" : ", ") + fmt::format("{}:{}", visible(std::get<0>(site)), std::get<1>(site));
    }
    return joined;
}

// Takes the full number of sites, not the number left over: 5 sites add "... and 2 more", and 3 or
// fewer add nothing.
void append_more(std::string& text, std::size_t count) {
    if (count > shown_sites) text += fmt::format("      ... and {} more\n", count - shown_sites);
}

enum class Group { sync, other };

void append_detailed_block(std::string& text, const snapshot::EventBridge& bridge, Group group) {
    text += "  Event: " + visible(bridge.name) + "\n";
    if (group == Group::sync && bridge.same_file_sync) {
        text += "    Pattern: Same-file sync (emit+listen in same file)\n";
    }
    if (!bridge.emits.empty()) {
        text += fmt::format("    Emit locations ({}):\n", bridge.emits.size());
        for (std::size_t i = 0; i < bridge.emits.size() && i < shown_sites; ++i) {
            const auto& [path, line, kind] = bridge.emits[i];
            text += fmt::format("      {}:{} [{}]\n", visible(path), line, visible(kind));
        }
        append_more(text, bridge.emits.size());
    }
    if (!bridge.listens.empty()) {
        text += fmt::format("    Listen locations ({}):\n", bridge.listens.size());
        for (std::size_t i = 0; i < bridge.listens.size() && i < shown_sites; ++i) {
            text += fmt::format("      {}:{}\n", visible(bridge.listens[i].first), bridge.listens[i].second);
        }
        append_more(text, bridge.listens.size());
    }
    // Sync events get no warnings. For the others, a platform event without emitters isn't
    // flagged, because its emitter lies outside the project, but the missing-listener warning
    // makes no such exception.
    if (group == Group::other) {
        if (bridge.emits.empty() && !is_platform_event(bridge.name)) {
            text += "    [!] No emitters found (orphan listener?)\n";
        }
        if (bridge.listens.empty()) text += "    [!] No listeners found (orphan emitter?)\n";
    }
    text += "\n";
}

std::string sync_only_text(const std::vector<const snapshot::EventBridge*>& sync) {
    if (sync.empty()) return "No FE\u2194FE sync events found\n";
    std::string text = fmt::format("FE\u2194FE Sync Events ({}):\n", sync.size());
    text += "  (Window sync pattern: emit and listen both in frontend)\n\n";
    for (const snapshot::EventBridge* bridge : sync) append_detailed_block(text, *bridge, Group::sync);
    return text;
}

}  // namespace

std::vector<snapshot::EventBridge> select_event_bridges(const std::vector<snapshot::EventBridge>& bridges,
                                                        const EventSelection& selection) {
    if (!selection.ghosts && !selection.orphans && !selection.races) return bridges;
    std::vector<snapshot::EventBridge> kept;
    for (const snapshot::EventBridge& bridge : bridges) {
        // One test joined by "or" keeps a bridge once even when it has several of the chosen
        // roles, such as a ghost emitted from two files, and preserves the input order.
        if ((selection.ghosts && is_ghost_event(bridge)) || (selection.orphans && is_orphan_listener_event(bridge)) ||
            (selection.races && has_racing_emitters(bridge))) {
            kept.push_back(bridge);
        }
    }
    return kept;
}

std::string event_bridges_text(const std::vector<snapshot::EventBridge>& bridges, bool fe_sync_only) {
    std::vector<const snapshot::EventBridge*> sync;
    std::vector<const snapshot::EventBridge*> other;
    // Both groups hold pointers into the caller's vector, which avoids copying bridges; they are
    // valid only while that vector is left unchanged.
    for (const snapshot::EventBridge& bridge : bridges) (bridge.is_fe_sync ? sync : other).push_back(&bridge);
    // Decided before the empty check, so an empty input in this mode reports that there are no
    // sync events rather than no bridges.
    if (fe_sync_only) return sync_only_text(sync);
    if (bridges.empty()) return "No event bridges found\n";

    std::string text = "Event Bridges Analysis:\n\n";
    if (!sync.empty()) {
        text += fmt::format("FE\u2194FE Sync Events ({}):\n", sync.size());
        text += "  (Window sync: emit+listen both in frontend, not orphans)\n\n";
        for (const snapshot::EventBridge* bridge : sync) {
            text += fmt::format("  {} {}\n", visible(bridge->name), bridge->same_file_sync ? "(same file)" : "");
            if (!bridge->emits.empty()) text += "    Emit: " + site_list(bridge->emits) + "\n";
            if (!bridge->listens.empty()) text += "    Listen: " + site_list(bridge->listens) + "\n";
            text += "\n";
        }
        // The heading appears only when sync events came first and others follow. Without sync
        // events the line below counts the others, which are then all the bridges.
        if (!other.empty()) text += fmt::format("Other Events ({}):\n\n", other.size());
    } else {
        text += fmt::format("Found {} event bridge(s):\n\n", other.size());
    }
    for (const snapshot::EventBridge* bridge : other) append_detailed_block(text, *bridge, Group::other);
    return text;
}

}  // namespace corv::analyzer::findings
