// The four follow views: hotspot threshold (distinct importers) and order, the command and event
// counts, and the pipeline's order and issue count.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "language-server/src/follow/follow_views.h"

namespace corv::lsp::follow {
namespace {

using nlohmann::json;

// The importers are f0.ts, f1.ts and so on, all distinct within one call. Calls with different
// targets reuse the same names.
std::vector<snapshot::GraphEdge> edges_into(const std::string& to, int count, const std::string& label = "import") {
    std::vector<snapshot::GraphEdge> edges;
    for (int index = 0; index < count; ++index) edges.push_back({"f" + std::to_string(index) + ".ts", to, label});
    return edges;
}

// The two flags are set apart from the calls and the handler, so a test can describe a handled
// command with no known location.
snapshot::CommandBridge command(std::string name, std::size_t calls, bool has_handler, bool is_called,
                                std::optional<snapshot::LocationPair> handler = std::nullopt) {
    snapshot::CommandBridge bridge;
    bridge.name = std::move(name);
    for (std::size_t index = 0; index < calls; ++index) bridge.frontend_calls.push_back({"ui.ts", index + 1});
    bridge.backend_handler = std::move(handler);
    bridge.has_handler = has_handler;
    bridge.is_called = is_called;
    return bridge;
}

// The status is not stored; the view has to work it out from how many emits and listens there are.
snapshot::EventBridge event(std::string name, std::size_t emits, std::size_t listens, bool fe_sync = false) {
    snapshot::EventBridge bridge;
    bridge.name = std::move(name);
    for (std::size_t index = 0; index < emits; ++index) bridge.emits.push_back({"a.ts", index + 1, "emit"});
    for (std::size_t index = 0; index < listens; ++index) bridge.listens.push_back({"b.ts", index + 1});
    bridge.is_fe_sync = fe_sync;
    return bridge;
}

TEST(FollowViews, HotspotsNeedTenImportersOfAnyLabelAndTieByPath) {
    std::vector<snapshot::GraphEdge> edges = edges_into("b.ts", 10, "type_import");
    for (const auto& edge : edges_into("a.ts", 10)) edges.push_back(edge);
    for (const auto& edge : edges_into("c.ts", 9)) edges.push_back(edge);
    for (const auto& edge : edges_into("d.ts", 12)) edges.push_back(edge);
    // Nine importers, one of them twice: ten edges, no hotspot.
    for (const auto& edge : edges_into("e.ts", 9)) edges.push_back(edge);
    // f0.ts already imports e.ts, so this edge raises the edges to ten but leaves nine importers.
    edges.push_back({"f0.ts", "e.ts", "reexport"});
    EXPECT_EQ(json(collect_hotspots(edges)),
              json::parse(R"([{"file":"d.ts","importers":12},{"file":"a.ts","importers":10},{"file":"b.ts","importers":10}])"));
}

// The expected order puts three invoke sites before one and settles the tie between a and b by
// name, while the input comes as b, a, c.
TEST(FollowViews, CommandViewCountsAndOrder) {
    const CommandView view = collect_command_view({command("b", 1, true, true, snapshot::LocationPair{"src/h.rs", 4}),
                                                   command("a", 1, false, false), command("c", 3, true, false)});
    EXPECT_EQ(view.total, 3u);
    // Only "a" lacks a handler, while both "a" and "c" are never called: a command can count in
    // both totals.
    EXPECT_EQ(view.unhandled, 1u);
    EXPECT_EQ(view.uncalled, 2u);
    // The handler of "c" is null despite has_handler being true, because the bridge carries no
    // location.
    EXPECT_EQ(json(view.items), json::parse(R"([
        {"name":"c","has_handler":true,"is_called":false,"invoke_sites":3,"handler":null},
        {"name":"a","has_handler":false,"is_called":false,"invoke_sites":1,"handler":null},
        {"name":"b","has_handler":true,"is_called":true,"invoke_sites":1,"handler":{"file":"src/h.rs","line":4}}])"));
}

// Emits without listeners make a ghost, listeners without emits an orphan, and neither an empty
// event.
TEST(FollowViews, EventViewCountsByStatus) {
    const EventView view = collect_event_view({event("ok", 1, 1, true), event("ghost", 2, 0), event("orphan", 0, 1),
                                               event("empty", 0, 0)});
    EXPECT_EQ(view.total, 4u);
    // Events are counted, not sites: the ghost has two emits and still adds 1.
    EXPECT_EQ(view.ghost_emits, 1u);
    EXPECT_EQ(view.orphan_listeners, 1u);
    EXPECT_EQ(view.fe_sync, 1u);
    // The ghost was passed second and the ok event first, so the view sorts problems to the front.
    EXPECT_EQ(view.items.front()["name"], "ghost");
    EXPECT_EQ(view.items.back()["name"], "empty");
}

// Events come before commands, and within the events ok, ghost, orphan and empty follow each
// other. The input lists them differently, so the order can't be left over from it. The command
// "neither" is handled by nothing and called by nobody, and gets no item.
TEST(FollowViews, PipelineOrdersStatusesAndCountsOnlyUnhandledCommands) {
    snapshot::Snapshot snapshot;
    snapshot.event_bridges = {event("z-empty", 0, 0), event("y-orphan", 0, 2), event("x-ghost", 1, 0), event("w-ok", 1, 1)};
    snapshot.command_bridges = {command("neither", 0, false, false), command("unhandled", 2, false, true),
                                command("uncalled", 0, true, false, snapshot::LocationPair{"src/lib.rs", 9})};
    const PipelineView view = collect_pipeline_view(snapshot);
    std::vector<std::string> statuses;
    // Command items have no status, so their kind stands in for it. The fallback is evaluated for
    // every item, which means that events must carry a kind as well.
    for (const json& item : view.items) statuses.push_back(item.value("status", item["kind"].get<std::string>()));
    EXPECT_EQ(statuses, (std::vector<std::string>{"ok", "ghost", "orphan", "empty", "unhandled_command", "uncalled_command"}));
    EXPECT_EQ(view.items[4], json::parse(R"({"kind":"unhandled_command","name":"unhandled","invoke_sites":2})"));
    EXPECT_EQ(view.items[5], json::parse(R"({"kind":"uncalled_command","name":"uncalled","handler_file":"src/lib.rs"})"));
    EXPECT_EQ(view.event_total, 4u);
    // The ghost and the orphan are issues; the empty event is not.
    EXPECT_EQ(view.event_issues, 2u);
    // Two event issues plus the one unhandled command make 3. The uncalled command is listed but
    // not counted.
    EXPECT_EQ(view.issues, 3u);
}

TEST(FollowViews, NoBridgesNoItems) {
    const snapshot::Snapshot empty;
    EXPECT_TRUE(collect_pipeline_view(empty).items.empty());
    EXPECT_EQ(collect_command_view({}).total, 0u);
    EXPECT_EQ(collect_event_view({}).total, 0u);
}

}  // namespace
}  // namespace corv::lsp::follow
