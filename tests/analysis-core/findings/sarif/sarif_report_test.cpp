// The SARIF log: rules, results of all seven kinds in order, relative
// percent-encoded uris, start lines of at least 1, dead-export properties.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "findings/sarif/sarif_report.h"

namespace corv::analyzer::findings {
namespace {

using nlohmann::json;

// Builds SARIF logs from small sets of findings and checks them as JSON values, as printed text
// and as text handed piece by piece to a sink. AllKinds supplies one set that covers the seven
// kinds. The value from render_sarif is the yardstick for the artifact writer, which must give
// exactly that value's dump or fail with the message the dump throws. Edges made here carry just
// their two ends, which the consumer counts of dead exports are taken from.
snapshot::GraphEdge edge(std::string from, std::string to) {
    snapshot::GraphEdge record;
    record.from = std::move(from);
    record.to = std::move(to);
    return record;
}

struct AllKinds {
    std::vector<DuplicateFinding> duplicates{{.symbol = "S",
                                              .files = {{"a.ts", 1, std::nullopt}, {"b c.ts", 2, std::nullopt}},
                                              .canonical = "a.ts",
                                              .severity = "low",
                                              .reason = std::nullopt}};
    std::vector<CommandGap> missing{{.name = "save", .locations = {{"src/ui.ts", 0}}}};
    std::vector<CommandGap> unused{{.name = "load", .locations = {{"src/lib.rs", 7}}}};
    std::vector<DeadExport> dead{{.file = "src/x#1%.ts", .symbol = "x", .line = std::nullopt, .confidence = "very-high",
                                  .reason = "r", .open_url = "vscode://x", .is_test = false}};
    std::vector<Cycle> cycles{{"a.ts", "b.ts", "c.ts"}, {"solo.ts"}, {}};
    json events = {{"events",
                    {{"ghostEmits", json::array({json{{"name", "g"}, {"path", "e.ts"}, {"line", 3}}, json(5)})},
                     {"orphanListeners", json::array({json{{"name", "o"}, {"path", "l.ts"}, {"line", -2}}})}}}};
    snapshot::Snapshot snapshot;

    AllKinds() {
        // For the dead file src/x#1%.ts the first edge is outgoing and does not count, q.ts points
        // at it exactly, and r.ts at a path ending in it: 2 consumers, 1 of them exact.
        snapshot.edges = {edge("src/x#1%.ts", "y.ts"), edge("q.ts", "src/x#1%.ts"), edge("r.ts", "pkg/src/x#1%.ts"),
                          edge("s.ts", "other.ts")};
    }
    SarifInputs inputs() const {
        // Events and snapshot go in as addresses of members, so the AllKinds object has to outlive
        // the inputs made from it.
        return {duplicates, missing, unused, dead, cycles, &events, &snapshot};
    }
};

TEST(Sarif, EmptyInputsGiveTheRulesAndNoResults) {
    const json log = render_sarif({});
    EXPECT_EQ(log["$schema"], kSarifSchema);
    EXPECT_EQ(log["version"], "2.1.0");
    const json& driver = log["runs"][0]["tool"]["driver"];
    EXPECT_EQ(driver["name"], "corvane");
    EXPECT_EQ(driver["version"], "0.12.4");
    std::vector<std::string> ids;
    for (const json& rule : driver["rules"]) ids.push_back(rule["id"]);
    EXPECT_EQ(ids, (std::vector<std::string>{"duplicate-export", "missing-handler", "unused-handler", "dead-export",
                                             "circular-import", "ghost-event", "orphan-listener"}));
    EXPECT_EQ(log["runs"][0]["results"], json::array());
}

TEST(Sarif, EveryKindInOrder) {
    const AllKinds all;
    // Held by value, since the log returned by render_sarif is gone at the end of this statement.
    const json results = render_sarif(all.inputs())["runs"][0]["results"];
    std::vector<std::string> rules;
    for (const json& result : results) rules.push_back(result["ruleId"]);
    // Ten results: the one duplicate gives a result for each of its two files, and of the three
    // cycles the empty one gives none.
    EXPECT_EQ(rules, (std::vector<std::string>{"duplicate-export", "duplicate-export", "missing-handler",
                                               "unused-handler", "dead-export", "circular-import", "circular-import",
                                               "ghost-event", "ghost-event", "orphan-listener"}));
    EXPECT_EQ(results[1]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"], "b%20c.ts");
    EXPECT_FALSE(results[1]["locations"][0]["physicalLocation"].contains("region"));
    EXPECT_EQ(results[2]["level"], "error");
    EXPECT_EQ(results[2]["locations"][0]["physicalLocation"]["region"]["startLine"], 1);
    EXPECT_EQ(results[3]["message"]["text"], "Unused backend handler 'load'");

    const json& dead = results[4];
    EXPECT_EQ(dead["message"]["text"], "Potential dead export 'x' (very-high)");
    EXPECT_EQ(dead["locations"][0]["physicalLocation"]["artifactLocation"]["uri"], "src/x%231%25.ts");
    EXPECT_EQ(dead["properties"]["openUrl"], "vscode://x");
    EXPECT_EQ(dead["properties"]["corvane"],
              (json{{"blast_radius", 1}, {"confidence_level", "SMELL"}, {"consumer_count", 2}, {"is_dead_code", true}}));

    EXPECT_EQ(results[5]["message"]["text"], "Circular import detected: a.ts \u2192 b.ts \u2192 c.ts");
    EXPECT_EQ(results[5]["relatedLocations"][1]["id"], 2);
    // The id counts related locations from 1, while the message counts places in the cycle with
    // the first file included: c.ts has index 1, id 2 and position 3. The one-file cycle has no
    // further file, so its list is empty.
    EXPECT_EQ(results[5]["relatedLocations"][1]["message"]["text"], "Part of cycle at position 3");
    EXPECT_EQ(results[6]["relatedLocations"], json::array());
    // The entry 5 has no name to read, yet it is reported with ? in its place instead of being
    // dropped.
    EXPECT_EQ(results[8]["message"]["text"], "Ghost event '?' (emitted but not listened, confidence: low)");
    EXPECT_EQ(results[9]["locations"][0]["physicalLocation"]["region"]["startLine"], 1);
}

// Consumers: edges to the file itself, to a path ending in "/" and the file,
// and, for a file with a "/", to any path containing it; each edge once.
TEST(Sarif, ConsumerCountsPerFile) {
    // The blast figure counts edges that end exactly at the file; consumers adds the looser
    // matches.
    struct Case {
        std::string file;
        std::uint64_t blast;
        std::uint64_t consumers;
    };
    // For a.ts the 5 consumers are one edge to a.ts itself, two to src/a.ts, and one each to
    // pkg/src/a.ts and lib/a.ts; just the first is exact, so its blast is 1. An empty name is
    // contained in any string, yet it must count nothing.
    const std::vector<Case> cases = {
        {"src/a.ts", 2, 4},  // src/a.ts twice, pkg/src/a.ts, x/src/a.ts.bak
        {"a.ts", 1, 5},      // a.ts and every path ending in /a.ts; not a.tsx or a.ts.bak
        {"b.ts", 0, 0},
        {"", 0, 0},
    };
    snapshot::Snapshot snapshot;
    snapshot.edges = {edge("src/a.ts", "src/a.ts"), edge("q.ts", "src/a.ts"),     edge("r.ts", "pkg/src/a.ts"),
                      edge("s.ts", "x/src/a.ts.bak"), edge("src/a.ts", "a.ts"),   edge("a.ts", "lib/a.ts"),
                      edge("t.ts", "a.tsx")};
    std::vector<DeadExport> dead;
    for (const Case& test : cases) {
        dead.push_back(DeadExport{.file = test.file, .symbol = "s", .line = 1, .confidence = "high", .reason = "r",
                                  .open_url = std::nullopt, .is_test = false});
    }
    dead.push_back(dead.front());  // a second export of one file counts the same
    SarifInputs inputs;
    inputs.dead_exports = dead;
    inputs.snapshot = &snapshot;
    const json results = render_sarif(inputs)["runs"][0]["results"];
    ASSERT_EQ(results.size(), dead.size());
    for (std::size_t i = 0; i < dead.size(); ++i) {
        // The fifth finding repeats the first, so index 4 wraps to case 0 and must show the same
        // counts again.
        const Case& test = cases[i % cases.size()];
        SCOPED_TRACE(test.file);
        EXPECT_EQ(results[i]["properties"]["corvane"]["blast_radius"], test.blast);
        EXPECT_EQ(results[i]["properties"]["corvane"]["consumer_count"], test.consumers);
    }
}

TEST(Sarif, UrisAndConfidenceLevels) {
    EXPECT_EQ(sarif_uri("src/a-b_c.~d.ts"), "src/a-b_c.~d.ts");
    // Encoding goes byte by byte with upper-case digits: the two UTF-8 bytes of é become %C3%A9.
    EXPECT_EQ(sarif_uri("a b?#%\xc3\xa9"), "a%20b%3F%23%25%C3%A9");
    EXPECT_EQ(sarif_confidence_level("Certain"), "CERTAIN");
    EXPECT_EQ(sarif_confidence_level("high"), "HIGH");
    EXPECT_EQ(sarif_confidence_level("very-high"), "SMELL");
    EXPECT_EQ(sarif_confidence_level("medium"), "SMELL");
}

TEST(Sarif, TextIsPrettyWithTheArrowAsItself) {
    const AllKinds all;
    const std::string text = sarif_to_text(all.inputs());
    EXPECT_TRUE(text.starts_with("{\n  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n"));
    EXPECT_NE(text.find("a.ts \u2192 b.ts"), std::string::npos);
    // This text ends in a line break; the artifact text equals the bare dump, which has none.
    EXPECT_TRUE(text.ends_with("}\n"));
}

// report.sarif as the artifacts write it: every part given in turn, the
// pieces the writer hands over joined.
Result<std::string> artifact_text(const SarifInputs& inputs) {
    std::string text;
    SarifArtifactWriter log([&](std::string_view piece) -> Result<void> {
        text.append(piece);
        return success();
    });
    log.add_duplicates_and_gaps(inputs.duplicates, inputs.missing_handlers, inputs.unused_handlers);
    log.add_dead_exports(inputs.dead_exports, inputs.snapshot, inputs.snapshot_edge_ends);
    // A failure during the adding calls surfaces here too, since their own outcome is not looked
    // at.
    if (Result<void> written = log.finish(inputs.cycles, inputs.cycle_classes, inputs.pipeline_summary); !written) {
        return written.take_error();
    }
    return text;
}

// The JSON value can hold bad UTF-8; it is dump that throws. If nothing is thrown the empty string
// comes back, so a refusal that carries a message does not match it.
std::string dump_refusal(const SarifInputs& inputs) {
    try {
        (void)render_sarif(inputs).dump(2);
    } catch (const json::exception& error) {
        return std::string("Failed to serialize SARIF: ") + error.what();
    }
    return "";
}

// report.sarif is the value's own dump, control characters in names
// included; a name that is not UTF-8 refuses the log with the dump's message.
// A short list of results is written by the caller's thread, a long one
// (here a few thousand dead exports, more than one piece of text) on several.
TEST(Sarif, ArtifactTextIsTheValuesDump) {
    for (const std::size_t dead_count : {std::size_t{2}, std::size_t{3000}}) {
        SCOPED_TRACE(dead_count);
        AllKinds all;
        all.dead.resize(dead_count, all.dead.front());
        all.dead.back().symbol = "tab\there\x01\x7f \xc3\xa9";
        const Result<std::string> text = artifact_text(all.inputs());
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, render_sarif(all.inputs()).dump(2));

        // Index 1 of 2 or 1500 of 3000, so in the long list the bad name sits far from both ends.
        DeadExport& named = all.dead[dead_count / 2];
        // Four ways to break UTF-8: a byte that never occurs in it, a first byte without its
        // second, an encoded surrogate and an overlong slash.
        for (const std::string name : {"\xff", "\xc3", "\xed\xa0\x80", "\xc0\xaf"}) {
            named.symbol = name;
            const Result<std::string> refused = artifact_text(all.inputs());
            ASSERT_FALSE(refused) << name;
            EXPECT_EQ(refused.error().message, dump_refusal(all.inputs()));
        }
        // Text after the dead exports is checked as well.
        named.symbol = "x";
        // The last cycle was the empty one, which gives no result; now it has one file, and with
        // the symbol mended that file's name is the sole cause of the refusal.
        all.cycles.back() = {"c\xff.ts"};
        const Result<std::string> refused = artifact_text(all.inputs());
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, dump_refusal(all.inputs()));
    }
    EXPECT_EQ(*artifact_text({}), render_sarif({}).dump(2));  // empty lists
}

// The first piece the sink refuses ends the writing with the sink's error.
TEST(Sarif, ArtifactWriterStopsAtTheSinksFailure) {
    AllKinds all;
    all.dead.resize(3000, all.dead.front());
    std::size_t pieces = 0;
    SarifArtifactWriter log([&](std::string_view) -> Result<void> {
        ++pieces;
        return Error::custom(ErrorKind::StorageFull, "disk full");
    });
    log.add_duplicates_and_gaps(all.duplicates, all.missing, all.unused);
    log.add_dead_exports(all.dead, &all.snapshot, nullptr);
    const Result<void> written = log.finish(all.cycles, {}, &all.events);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message, "disk full");
    // With 3000 dead exports there is more than one piece to hand over, so a count of 1 shows that
    // writing stopped at the refusal, not that the text had ended.
    EXPECT_EQ(pieces, 1u);
}

}  // namespace
}  // namespace corv::analyzer::findings
