// New problems since a base snapshot: keys of dead exports, cycles (by
// member set) and missing handlers, and the report's text markers and JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/snapshot_diff/new_problems.h"
#include "findings/snapshot_diff/new_problems_report.h"

namespace corv::analyzer::findings {
namespace {

snapshot::FileAnalysis exporting(std::string path, std::vector<std::string> names) {
    snapshot::FileAnalysis file;
    file.path = std::move(path);
    file.language = "typescript";
    file.kind = "code";
    std::uint64_t line = 1;
    for (std::string& name : names) {
        file.exports.push_back({.name = std::move(name), .kind = "function", .export_type = "named", .line = line++,
                                .params = {}, .symbol_id = {}});
    }
    return file;
}

// The two flags are set independently of the call sites, and backend_handler stays empty even when
// has_handler is true, so the tests built on this steer the result through the flags.
snapshot::CommandBridge bridge(std::string name, bool has_handler, bool is_called,
                               std::vector<snapshot::LocationPair> calls = {}) {
    return {.name = std::move(name), .frontend_calls = std::move(calls), .backend_handler = std::nullopt,
            .has_handler = has_handler, .is_called = is_called};
}

// Links each member to the next, and the modulo closes the loop: {"p.ts", "q.ts", "r.ts"} gives p
// to q, q to r and r to p. An empty list skips the loop, so the modulo never divides by zero.
std::vector<snapshot::GraphEdge> ring(const std::vector<std::string>& members) {
    std::vector<snapshot::GraphEdge> edges;
    for (std::size_t index = 0; index < members.size(); ++index) {
        edges.push_back({members[index], members[(index + 1) % members.size()], "import"});
    }
    return edges;
}

TEST(NewProblems, KeysOfEachKind) {
    snapshot::Snapshot base;
    base.files = {exporting("a.ts", {"stays", "moves"})};
    base.edges = ring({"x.ts", "y.ts"});
    for (const auto& edge : ring({"p.ts", "q.ts"})) base.edges.push_back(edge);
    // "known" is called without a handler already in the base, so it must not be reported again.
    // "served" starts with a handler and loses it in the target.
    base.command_bridges = {bridge("known", false, true, {{"ui.ts", 3}}), bridge("served", true, true)};

    snapshot::Snapshot target;
    // "stays" only moved a line; "moves" moved to another file.
    target.files = {exporting("a.ts", {"other", "stays"}), exporting("b.ts", {"moves"})};
    // The key of a cycle must not depend on the member it is walked from; if it did, this ring
    // would count as a second new cycle below.
    target.edges = ring({"y.ts", "x.ts"});                               // same members, other start
    // The target has no edge from q back to p, so the old pair is gone as a cycle and the set of
    // three has a key that the base lacks.
    for (const auto& edge : ring({"p.ts", "q.ts", "r.ts"})) target.edges.push_back(edge);  // gained a member
    target.command_bridges = {bridge("known", false, true, {{"ui.ts", 9}}), bridge("served", false, true),
                              bridge("unused", false, false)};

    const NewProblems problems = find_new_problems(base, {}, target, {});
    // Reduced to file and symbol, the two parts that identify a dead export here; lines and
    // confidence are left unpinned.
    std::vector<std::pair<std::string, std::string>> dead;
    for (const DeadExport& export_record : problems.dead_exports) dead.emplace_back(export_record.file, export_record.symbol);
    // "moves" was unused in a.ts before, but its file is part of the key, so in b.ts it counts as
    // new. "stays" keeps both parts and drops out despite its new line.
    EXPECT_EQ(dead, (std::vector<std::pair<std::string, std::string>>{{"a.ts", "other"}, {"b.ts", "moves"}}));
    ASSERT_EQ(problems.circular_imports.size(), 1u);
    EXPECT_EQ(cycle_set_key(problems.circular_imports.front()), "p.ts|q.ts|r.ts");
    ASSERT_EQ(problems.missing_handlers.size(), 1u);
    EXPECT_EQ(problems.missing_handlers.front().name, "served");
    // Two dead exports, one cycle and one missing handler.
    EXPECT_EQ(problems.total(), 4u);

    // The target still has every problem found above, yet compared with itself it has nothing new.
    EXPECT_EQ(find_new_problems(target, {}, target, {}).total(), 0u);
}

// One problem set shared by the text and JSON tests, five problems in all. It mixes a record
// without a line, three confidence values and a handler with two call sites, so that each of these
// shows up in the expected output.
NewProblems sample_problems() {
    NewProblems problems;
    problems.dead_exports = {
        {.file = "a.ts", .symbol = "h", .line = 3, .confidence = "high", .reason = "r1", .open_url = std::nullopt},
        {.file = "b.sh", .symbol = "m", .line = std::nullopt, .confidence = "medium", .reason = "r2",
         .open_url = std::nullopt},
        {.file = "c.ts", .symbol = "v", .line = 7, .confidence = "very-high", .reason = "r3", .open_url = std::nullopt},
    };
    problems.circular_imports = {{"x.ts", "y.ts", "z.ts"}};
    problems.missing_handlers = {bridge("save", false, true, {{"ui.ts", 4}, {"app.ts", 12}})};
    return problems;
}

TEST(NewProblems, TextReport) {
    // Without a target name the report prints "(current)". A dead export without a line loses the
    // colon too, and a confidence other than high or medium gets the "[-]" marker.
    EXPECT_EQ(render_new_problems_text(sample_problems(), "base", std::nullopt),
              "New Problems Since Last Snapshot:\n"
              "  From: base\n"
              "  To:   (current)\n"
              "\n"
              "New Dead Exports (3):\n"
              "  [!!] h in a.ts:3 [high]\n"
              "  [!] m in b.sh [medium]\n"
              "  [-] v in c.ts:7 [very-high]\n"
              "\n"
              "New Circular Imports (1):\n"
              "  Cycle of 3 files:\n"
              "    x.ts\n"
              "    y.ts\n"
              "    z.ts -> (back to x.ts)\n"
              "\n"
              "New Missing Handlers (1):\n"
              "  Command: save\n"
              "    Frontend calls (2):\n"
              "      ui.ts:4\n"
              "      app.ts:12\n"
              "\n"
              "Summary: 5 new problem(s) detected\n");
    // With no problems the three sections disappear and the OK line takes the place of the
    // summary.
    EXPECT_EQ(render_new_problems_text(NewProblems{}, "a", std::string("b")),
              "New Problems Since Last Snapshot:\n  From: a\n  To:   b\n\n[OK] No new problems detected!\n");
}

TEST(NewProblems, JsonReport) {
    // Here a missing line stays as null instead of being dropped, call sites become [file, line]
    // pairs, and the cycle carries its length beside the path. Keys are in alphabetical order,
    // which the string comparison depends on.
    EXPECT_EQ(render_new_problems_json(sample_problems(), "base", std::string("next"), json::Style::compact).value(),
              "{\"from\":\"base\",\"new_problems\":{\"circular_imports\":[{\"length\":3,\"path\":[\"x.ts\",\"y.ts\","
              "\"z.ts\"]}],\"dead_exports\":[{\"confidence\":\"high\",\"file\":\"a.ts\",\"line\":3,\"reason\":\"r1\","
              "\"symbol\":\"h\"},{\"confidence\":\"medium\",\"file\":\"b.sh\",\"line\":null,\"reason\":\"r2\","
              "\"symbol\":\"m\"},{\"confidence\":\"very-high\",\"file\":\"c.ts\",\"line\":7,\"reason\":\"r3\","
              "\"symbol\":\"v\"}],\"missing_handlers\":[{\"frontend_calls\":[[\"ui.ts\",4],[\"app.ts\",12]],"
              "\"name\":\"save\"}]},\"summary\":{\"new_circular_imports\":1,\"new_dead_exports\":3,"
              "\"new_missing_handlers\":1},\"to\":\"next\"}");
    // Empty lists and zero counts are still written, so a consumer finds the same keys in each
    // result. The missing target name is the string "(current)" here, not null.
    EXPECT_EQ(render_new_problems_json(NewProblems{}, "a", std::nullopt, json::Style::pretty).value(),
              "{\n  \"from\": \"a\",\n  \"new_problems\": {\n    \"circular_imports\": [],\n    \"dead_exports\": [],\n"
              "    \"missing_handlers\": []\n  },\n  \"summary\": {\n    \"new_circular_imports\": 0,\n"
              "    \"new_dead_exports\": 0,\n    \"new_missing_handlers\": 0\n  },\n  \"to\": \"(current)\"\n}");
}

}  // namespace
}  // namespace corv::analyzer::findings
