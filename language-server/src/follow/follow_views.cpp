/*
 * Turns the snapshot's edges and bridges into JSON rows plus the counters shown beside them.
 * Commands and events are sorted through pointers, so the snapshot itself is neither copied nor
 * reordered. The event and pipeline views share one classification of events, so both agree on
 * which events lack a listener or an emitter.
 */
#include "language-server/src/follow/follow_views.h"

#include <algorithm>
#include <string_view>
#include <tuple>

#include "findings/dependents/importer_ranking.h"

namespace corv::lsp::follow {

namespace {

using nlohmann::json;

// Which sides of an event exist: both (ok), emitters only (ghost), listeners only (orphan) or
// neither (empty).
enum class EventStatus { ok, ghost, orphan, empty };

EventStatus event_status(const snapshot::EventBridge& bridge) {
    if (!bridge.emits.empty()) return bridge.listens.empty() ? EventStatus::ghost : EventStatus::ok;
    return bridge.listens.empty() ? EventStatus::empty : EventStatus::orphan;
}

constexpr std::string_view status_name(EventStatus status) {
    switch (status) {
        case EventStatus::ok: return "ok";
        case EventStatus::ghost: return "ghost";
        case EventStatus::orphan: return "orphan";
        case EventStatus::empty: return "empty";
    }
    // Every enumerator returns above; this line gives a value outside them a name too.
    return "empty";
}

// A command with neither handler nor caller matches neither this test nor the next, so it gets no
// row in the pipeline view.
bool unhandled_command(const snapshot::CommandBridge& bridge) { return !bridge.has_handler && bridge.is_called; }
bool uncalled_command(const snapshot::CommandBridge& bridge) { return bridge.has_handler && !bridge.is_called; }

// Pointers into `items`, stably sorted by `before`.
template <class Item, class Before>
std::vector<const Item*> ordered(const std::vector<Item>& items, Before before) {
    // The pointers are valid only while `items` lives and is not resized.
    std::vector<const Item*> order;
    order.reserve(items.size());
    for (const Item& item : items) order.push_back(&item);
    // Stable, so entries that compare equal keep their snapshot order and repeated queries page
    // through the same sequence.
    std::stable_sort(order.begin(), order.end(), [&](const Item* a, const Item* b) { return before(*a, *b); });
    return order;
}

}  // namespace

// The rows keep the order of the ranking, so a later cut to a limit drops its tail.
std::vector<json> collect_hotspots(const std::vector<snapshot::GraphEdge>& edges) {
    std::vector<json> items;
    for (const analyzer::findings::CountedName& hotspot :
         analyzer::findings::rank_by_direct_importers(edges, kHotspotThreshold)) {
        items.push_back({{"file", hotspot.name}, {"importers", hotspot.count}});
    }
    return items;
}

CommandView collect_command_view(const std::vector<snapshot::CommandBridge>& bridges) {
    CommandView view;
    view.total = bridges.size();
    const auto order = ordered(bridges, [](const snapshot::CommandBridge& a, const snapshot::CommandBridge& b) {
        // Most call sites first, then by name, so the commands used most survive a small limit.
        if (a.frontend_calls.size() != b.frontend_calls.size()) return a.frontend_calls.size() > b.frontend_calls.size();
        return a.name < b.name;
    });
    for (const snapshot::CommandBridge* bridge : order) {
        // Stays null when no handler location is known; otherwise it holds the file and line of
        // the pair.
        json handler = nullptr;
        if (bridge->backend_handler) {
            handler = {{"file", bridge->backend_handler->first}, {"line", bridge->backend_handler->second}};
        }
        view.items.push_back({{"name", bridge->name},
                              {"has_handler", bridge->has_handler},
                              {"is_called", bridge->is_called},
                              {"invoke_sites", bridge->frontend_calls.size()},
                              {"handler", std::move(handler)}});
        // The two counters are independent: a command with neither handler nor caller raises both.
        if (!bridge->has_handler) ++view.unhandled;
        if (!bridge->is_called) ++view.uncalled;
    }
    return view;
}

EventView collect_event_view(const std::vector<snapshot::EventBridge>& bridges) {
    EventView view;
    view.total = bridges.size();
    const auto order = ordered(bridges, [](const snapshot::EventBridge& a, const snapshot::EventBridge& b) {
        // Emitters and listeners weigh the same: 2 emits and 3 listens rank as 5 sites, ahead of
        // an event with 4 emits.
        const std::size_t sites_a = a.emits.size() + a.listens.size();
        const std::size_t sites_b = b.emits.size() + b.listens.size();
        if (sites_a != sites_b) return sites_a > sites_b;
        return a.name < b.name;
    });
    for (const snapshot::EventBridge* bridge : order) {
        view.items.push_back({{"name", bridge->name},
                              {"emit_count", bridge->emits.size()},
                              {"listen_count", bridge->listens.size()},
                              {"is_fe_sync", bridge->is_fe_sync},
                              {"same_file_sync", bridge->same_file_sync}});
        // Events with both sides or with neither raise neither of the next two counters.
        const EventStatus status = event_status(*bridge);
        if (status == EventStatus::ghost) ++view.ghost_emits;
        if (status == EventStatus::orphan) ++view.orphan_listeners;
        if (bridge->is_fe_sync) ++view.fe_sync;
    }
    return view;
}

// Lists all events first, then the unhandled commands, then the uncalled ones; the `kind` field
// tells the rows apart.
PipelineView collect_pipeline_view(const snapshot::Snapshot& snapshot) {
    PipelineView view;
    view.event_total = snapshot.event_bridges.size();
    const auto order = ordered(snapshot.event_bridges, [](const snapshot::EventBridge& a, const snapshot::EventBridge& b) {
        // False sorts before true, so the order is ok, ghost, orphan, empty, and by name within
        // each. The views spare make_tuple a copy of both names on each comparison.
        return std::make_tuple(a.emits.empty(), a.listens.empty(), std::string_view(a.name)) <
               std::make_tuple(b.emits.empty(), b.listens.empty(), std::string_view(b.name));
    });
    for (const snapshot::EventBridge* bridge : order) {
        const EventStatus status = event_status(*bridge);
        view.items.push_back({{"name", bridge->name},
                              {"status", status_name(status)},
                              {"emit_count", bridge->emits.size()},
                              {"listen_count", bridge->listens.size()},
                              {"kind", "event"}});
        if (status == EventStatus::ghost || status == EventStatus::orphan) ++view.event_issues;
    }
    view.issues = view.event_issues;
    // Commands are walked twice in snapshot order, so that the unhandled ones all precede the
    // uncalled ones.
    for (const snapshot::CommandBridge& bridge : snapshot.command_bridges) {
        if (!unhandled_command(bridge)) continue;
        view.items.push_back(
            {{"kind", "unhandled_command"}, {"name", bridge.name}, {"invoke_sites", bridge.frontend_calls.size()}});
        ++view.issues;
    }
    // Uncalled commands are listed without counting as issues: 1 ghost, 1 orphan, 2 unhandled and
    // 3 uncalled give 4 issues.
    for (const snapshot::CommandBridge& bridge : snapshot.command_bridges) {
        if (!uncalled_command(bridge)) continue;
        json file = bridge.backend_handler ? json(bridge.backend_handler->first) : json(nullptr);
        view.items.push_back({{"kind", "uncalled_command"}, {"name", bridge.name}, {"handler_file", std::move(file)}});
    }
    return view;
}

}  // namespace corv::lsp::follow
