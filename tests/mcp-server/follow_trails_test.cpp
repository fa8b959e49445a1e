// The sections of `follow` over small snapshots made in the test: nearest
// candidates, the weakest link, the twin verdicts and route twins, the
// hotspot bands, the limit, and the bridge scopes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mcp-server/src/tools/follow.h"
#include "tests/support/temp_dir.h"

namespace corv::mcp {
namespace {

using nlohmann::json;

snapshot::FileAnalysis ts_file(const std::string& path, std::uint64_t loc, std::vector<std::string> exports = {}) {
    snapshot::FileAnalysis file;
    file.path = path;
    file.language = "ts";
    file.kind = "code";
    file.loc = loc;
    for (auto& name : exports) {
        snapshot::ExportSymbol symbol;
        symbol.name = name;
        symbol.kind = "const";
        symbol.export_type = "named";
        symbol.line = 1;
        file.exports.push_back(std::move(symbol));
    }
    return file;
}

// Labels the edge `import`, which names no symbol. Calling it twice with the same paths gives two
// edges, which the cycle test needs to make one link stronger than the others.
snapshot::GraphEdge edge(const std::string& from, const std::string& to) { return {from, to, "import"}; }

// Runs follow_trails over a snapshot held in memory, with a fresh temporary directory as the
// project root. The scope goes in twice, in the parameters and as an argument, and both must
// agree. The directory goes away on return, so a test can look at nothing but the JSON.
json trails(const snapshot::Snapshot& snapshot, const std::string& scope, std::uint64_t limit = 10,
            std::optional<std::string> handler = std::nullopt) {
    corv::testing::TempDir project;
    FollowParams params;
    params.scope = scope;
    params.limit = limit;
    params.handler = handler;
    return follow_trails(snapshot, project.path(), scope, params);
}

// Returns a copy, so it may be called on a section of a temporary result. at() throws on a missing
// key or an index past the end, where operator[] on a const json would be undefined.
json signal(const json& section, std::size_t at) { return section.at("signals").at(at); }

TEST(FollowTrails, RootFileCandidatesAreOtherImportersByPath) {
    snapshot::Snapshot s;
    s.files = {ts_file("a.ts", 2, {"lonely"}), ts_file("lib/c.ts", 4, {"used"})};
    // The importers are listed out of order, so the sorted candidates below cannot come from edge
    // order. m.ts imports another file than lib/c.ts, yet it counts as a candidate for a.ts, which
    // lies in the root and has no importer of its own.
    s.edges = {edge("z.ts", "lib/c.ts"), edge("b.ts", "lib/c.ts"), edge("a.ts", "lib/c.ts"), edge("m.ts", "x/y.ts"),
               edge("d.ts", "lib/c.ts")};
    // Both exports count as dead: an edge labelled `import` shows that lib/c.ts is imported, not
    // that its symbol is.
    const json dead = trails(s, "dead")["dead_exports"];
    ASSERT_EQ(dead["total"], 2) << dead.dump(2);
    const json entry = signal(dead, 0);
    EXPECT_EQ(entry["file"], "a.ts");
    // Of the importers a, b, d, m and z, a.ts itself drops out and the list stops at three, so
    // z.ts is missing.
    EXPECT_EQ(entry["nearest_candidates"], json::parse(R"(["b.ts","d.ts","m.ts"])"));
    EXPECT_EQ(signal(dead, 1)["nearest_candidates"], json::parse(R"(["a.ts","b.ts","d.ts"])"));
    EXPECT_EQ(entry["loc"], 2);
    EXPECT_EQ(entry["action"], "remove or wire into candidate consumers");
    // Pins the number of fields: one more field in this signal fails the test until the count is
    // raised.
    EXPECT_EQ(entry.size(), 7u);
}

TEST(FollowTrails, WeakestLinkAndTheAnomaly) {
    snapshot::Snapshot s;
    s.files = {ts_file("src/a.ts", 2), ts_file("src/b.ts", 3), ts_file("src/c.ts", 4)};
    // Two edges join a.ts to b.ts, so that link crosses 2 symbols while the other two cross 1
    // each. The tie goes to the link from b.ts to c.ts, which comes first along the chain.
    s.edges = {edge("src/a.ts", "src/b.ts"), edge("src/a.ts", "src/b.ts"), edge("src/b.ts", "src/c.ts"),
               edge("src/c.ts", "src/a.ts")};
    const json cycle = signal(trails(s, "cycles")["cycles"], 0);
    EXPECT_EQ(cycle["chain"], json::parse(R"(["src/a.ts","src/b.ts","src/c.ts"])"));
    EXPECT_EQ(cycle["length"], 3);
    EXPECT_EQ(cycle["total_loc"], 9);
    EXPECT_EQ(cycle["weakest_link"], json::parse(R"({"from":"src/b.ts","symbols_crossed":1,"to":"src/c.ts"})"));
    EXPECT_EQ(cycle["action"], "break at weakest link");

    // The chain shows the paths first met for each module, which no edge joins.
    snapshot::Snapshot odd;
    // The .tsx paths are met first and share a module with the .ts files of the same stem, so they
    // name the chain. The edges that close the cycle run between the .ts paths, which leaves 0
    // edges between the paths shown and so no weakest link.
    odd.edges = {edge("src/a.tsx", "src/z.ts"), edge("src/b.tsx", "src/y.ts"), edge("src/a.ts", "src/b.ts"),
                 edge("src/b.ts", "src/a.ts")};
    const json anomaly = signal(trails(odd, "cycles")["cycles"], 0);
    EXPECT_EQ(anomaly["chain"], json::parse(R"(["src/a.tsx","src/b.tsx"])"));
    EXPECT_TRUE(anomaly["weakest_link"].is_null());
    EXPECT_EQ(anomaly["action"], "graph anomaly: all chain edges have symbols_crossed == 0; verify analyzer edges");
    // This snapshot has no file records, so there are no lines to add up.
    EXPECT_EQ(anomaly["total_loc"], 0);
}

TEST(FollowTrails, RouteTwinsHighFirstWithTheirMethodsFolded) {
    const auto route = [](std::string method, std::optional<std::string> path, std::optional<std::string> name,
                          std::uint64_t line) {
        return snapshot::RouteInfo{"express", std::move(method), std::move(path), std::move(name), line};
    };
    snapshot::FileAnalysis one = ts_file("one.ts", 10);
    // " get " and " /b " are trimmed and the method upper-cased, which makes the first route a
    // twin of GET /b in two.ts. The blank path occurs in both files, but neither a blank nor an
    // absent path may form a twin.
    one.routes = {route(" get ", " /b ", "listB", 1), route("POST", "/a", std::nullopt, 2),
                  route("POST", "/a", "again", 3), route("GET", "   ", "blank", 4), route("GET", std::nullopt, "none", 5)};
    snapshot::FileAnalysis two = ts_file("two.ts", 10);
    two.routes = {route("GET", "/b", "otherB", 7), route("GET", "   ", "blank", 8)};
    snapshot::Snapshot s;
    s.files = {one, two};
    const json routes = trails(s, "twins")["twins"]["route_twins"];
    // Comparing the whole section checks the order too. POST /a, registered twice in one file, is
    // high and leads although GET /b was met first; GET /b, spread over two files, is medium. A
    // route without a name gives a null handler.
    EXPECT_EQ(routes, json::parse(R"({"shown":2,"total":2,"signals":[
        {"framework":"express","method":"POST","path":"/a","severity":"high","registrations":[
            {"file":"one.ts","handler":null,"line":2},{"file":"one.ts","handler":"again","line":3}]},
        {"framework":"express","method":"GET","path":"/b","severity":"medium","registrations":[
            {"file":"one.ts","handler":"listB","line":1},{"file":"two.ts","handler":"otherB","line":7}]}]})"));
}

TEST(FollowTrails, HotspotBands) {
    snapshot::Snapshot s;
    struct Band {
        std::string file;
        int importers;
        std::string risk;
        std::string action;
    };
    // The rows stand in the order the section must give, most importers first. Risk and action
    // change at different counts: between 11 and 21 importers the action changes while the risk
    // stays medium. h10.ts ends up with 15 edges from 10 files, so counting edges instead of files
    // would lift it out of the low band.
    const std::vector<Band> bands{
        {"h31.ts", 31, "high \xE2\x80\x94 changes here ripple everywhere", "split or freeze interface"},
        {"h21.ts", 21, "medium \xE2\x80\x94 significant blast radius", "split or freeze interface"},
        {"h11.ts", 11, "medium \xE2\x80\x94 significant blast radius", "monitor"},
        {"h10.ts", 10, "low", "monitor"},
    };
    for (const Band& band : bands) {
        // Importer names start again at u0.ts for each target, so one file may import several
        // targets. Nothing imports the u files themselves, which keeps the total at 4.
        for (int i = 0; i < band.importers; ++i) s.edges.push_back(edge("u" + std::to_string(i) + ".ts", band.file));
    }
    // More edges from a file that imports it already add no importer.
    for (int i = 0; i < 5; ++i) s.edges.push_back(edge("u0.ts", "h10.ts"));
    s.files = {ts_file("h21.ts", 5)};
    const json hotspots = trails(s, "hotspots")["hotspots"];
    ASSERT_EQ(hotspots["total"], 4);
    for (std::size_t at = 0; at < bands.size(); ++at) {
        const json entry = signal(hotspots, at);
        EXPECT_EQ(entry["file"], bands[at].file);
        EXPECT_EQ(entry["importers"], bands[at].importers);
        EXPECT_EQ(entry["risk"], bands[at].risk) << bands[at].file;
        EXPECT_EQ(entry["action"], bands[at].action) << bands[at].file;
        EXPECT_EQ(entry["loc"], bands[at].file == "h21.ts" ? 5 : 0) << "a target without a file record has no lines";
    }
}

TEST(FollowTrails, LimitZeroKeepsEveryTotal) {
    snapshot::Snapshot s;
    // Each section needs a finding, or its total would be 0 and fail below. `dup` in both files
    // makes a twin, the repeated GET /a a route twin, the exports are dead, and the two edges form
    // a cycle and give each file an importer.
    s.files = {ts_file("src/a.ts", 2, {"x", "dup"}), ts_file("src/b.ts", 3, {"dup"})};
    s.files[0].routes = {{"express", "GET", "/a", std::nullopt, 1}, {"express", "GET", "/a", std::nullopt, 2}};
    s.edges = {edge("src/a.ts", "src/b.ts"), edge("src/b.ts", "src/a.ts")};
    const json all = trails(s, "all", 0);
    // Route twins sit inside `twins`, so they do not make a fifth section.
    ASSERT_EQ(all.size(), 4u) << all.dump(2);
    for (const char* name : {"cycles", "dead_exports", "hotspots", "twins"}) {
        EXPECT_EQ(all[name]["shown"], 0) << name;
        EXPECT_EQ(all[name]["signals"], json::array()) << name;
        EXPECT_GT(all[name]["total"].get<int>(), 0) << name;
    }
    EXPECT_EQ(all["twins"]["route_twins"], json::parse(R"({"shown":0,"signals":[],"total":1})"));
    // The trailing space matters, since the scope is matched as given. Reading an absent key from
    // this temporary object yields null.
    EXPECT_EQ(trails(s, "dead ")["dead_exports"], nullptr) << "no other text selects a scope";
}

// Emits and listens sit in different files, with lines numbered from 1, so no event made here is a
// same-file one.
snapshot::EventBridge event(const std::string& name, int emits, int listens) {
    snapshot::EventBridge bridge;
    bridge.name = name;
    for (int i = 0; i < emits; ++i) bridge.emits.emplace_back("emit.ts", i + 1, "emit");
    for (int i = 0; i < listens; ++i) bridge.listens.emplace_back("listen.ts", i + 1);
    return bridge;
}

TEST(FollowBridges, Events) {
    snapshot::Snapshot none;
    EXPECT_EQ(trails(none, "events")["events"], json::parse(R"({"ghost_events":0,"signals":[],"total":0})"));

    snapshot::Snapshot s;
    // `both` counts in the total but gives no signal, as it has an emitter and a listener. The
    // other three are ghosts, listed in the order given here and not by name. The event with
    // neither side is expected as listen_only.
    s.event_bridges = {event("both", 1, 1), event("neither", 0, 0), event("sent", 1, 0), event("heard", 0, 1)};
    EXPECT_EQ(trails(s, "events")["events"], json::parse(R"({"ghost_events":3,"total":4,"signals":[
        {"emits":[],"is_fe_sync":false,"listens":[],"name":"neither","same_file_sync":false,"status":"listen_only"},
        {"emits":[{"file":"emit.ts","kind":"emit","line":1}],"is_fe_sync":false,"listens":[],"name":"sent",
         "same_file_sync":false,"status":"emit_only"},
        {"emits":[],"is_fe_sync":false,"listens":[{"file":"listen.ts","line":1}],"name":"heard",
         "same_file_sync":false,"status":"listen_only"}]})"));

    snapshot::Snapshot five;
    for (const char* name : {"e1", "e2", "e3", "e4", "e5"}) five.event_bridges.push_back(event(name, 1, 0));
    // The limit shortens the list alone: ghost_events still says 5 beside two signals.
    const json limited = trails(five, "events", 2)["events"];
    EXPECT_EQ(limited["ghost_events"], 5);
    ASSERT_EQ(limited["signals"].size(), 2u);
    EXPECT_EQ(limited["signals"][1]["name"], "e2");
    EXPECT_FALSE(limited.contains("shown"));
}

// Fills the location and the calls to agree with the two flags, since the scopes report both.
// Without a handler the optional location stays empty and comes out as a null backend.
snapshot::CommandBridge command(const std::string& name, bool handler, bool called) {
    snapshot::CommandBridge bridge;
    bridge.name = name;
    bridge.has_handler = handler;
    bridge.is_called = called;
    if (handler) bridge.backend_handler = snapshot::LocationPair{"src-tauri/main.rs", 9};
    if (called) bridge.frontend_calls = {{"app.ts", 3}};
    return bridge;
}

TEST(FollowBridges, CommandsIgnoreTheLimit) {
    snapshot::Snapshot s;
    s.command_bridges = {command("ok", true, true), command("lost", false, true), command("odd", false, false),
                         command("idle", true, false), command("lost2", false, true)};
    // The limit of 1 is passed, yet both missing handlers are listed. Of 5 commands, 2 lack a
    // handler and 1 is never called, which leaves 2 matched: `ok`, and `odd`, which has neither
    // side.
    EXPECT_EQ(trails(s, "commands", 1)["commands"], json::parse(R"({"matched":2,"total":5,
        "missing_handlers":{"count":2,"signals":[{"frontend_calls":[{"file":"app.ts","line":3}],"name":"lost"},
                                                 {"frontend_calls":[{"file":"app.ts","line":3}],"name":"lost2"}]},
        "unused_handlers":{"count":1,"signals":[{"backend":{"file":"src-tauri/main.rs","line":9},"name":"idle"}]}})"));

    snapshot::Snapshot three;
    three.command_bridges = {command("ok", true, true), command("lost", false, true), command("odd", false, false)};
    const json counted = trails(three, "commands")["commands"];
    EXPECT_EQ(counted["total"], 3);
    EXPECT_EQ(counted["matched"], 2);
    EXPECT_EQ(counted["missing_handlers"]["count"], 1);
    EXPECT_EQ(counted["unused_handlers"]["count"], 0);
}

TEST(FollowBridges, TraceMatchesAnywhereInTheLoweredName) {
    snapshot::Snapshot s;
    // One command for each pairing of the two flags, so all four statuses can be checked. Three
    // names hold `toggle`, at the start, at the end and in the middle; save_file does not.
    s.command_bridges = {command("toggle_assistant", true, true), command("save_file", false, true),
                         command("auto_toggle", true, false), command("untoggled", false, false)};
    const json traced = trails(s, "trace", 10, "Toggle")["trace"];
    EXPECT_EQ(traced["handler"], "Toggle");
    EXPECT_EQ(traced["total"], 3);
    EXPECT_EQ(traced["signals"][0], json::parse(R"({"backend":{"file":"src-tauri/main.rs","line":9},
        "frontend_calls":[{"file":"app.ts","line":3}],"has_handler":true,"is_called":true,
        "name":"toggle_assistant","status":"healthy"})"));
    EXPECT_EQ(traced["signals"][1]["status"], "unused_handler");
    EXPECT_EQ(traced["signals"][2], json::parse(R"({"backend":null,"frontend_calls":[],"has_handler":false,
        "is_called":false,"name":"untoggled","status":"orphan"})"));

    // An empty text matches all four names. The total here is counted after the limit, so it is 2
    // and not 4, unlike in the events scope.
    const json every = trails(s, "trace", 2, "")["trace"];
    EXPECT_EQ(every["total"], 2);
    EXPECT_EQ(every["signals"][1]["status"], "missing_handler");
}

}  // namespace
}  // namespace corv::mcp
