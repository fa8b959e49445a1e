// The analysis document of one root: written key order, the duplicate
// groups and views, the Tauri coverage sections, the agent payload, JSON
// lines and the console summary.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "artifacts/analysis_document/analysis_builder.h"
#include "artifacts/analysis_document/document_views.h"
#include "tests/support/golden.h"

namespace corv::analyzer {
namespace {

using nlohmann::ordered_json;
using Json = nlohmann::json;

// Builds small scan results in memory, runs them through build_analysis_json and checks what comes
// back. The helpers feed one another: exports go into file records, file records into a root, and
// document_of turns root, options and inputs into one parsed document. Results are parsed as
// ordered_json, because plain json would sort the keys itself and hide the written order. A few
// tests call the grouping and chain functions directly, and the last one compares console text
// with a golden file. The Tauri fixture is shared by three tests, so changing it shifts their
// counts and the golden text together.
snapshot::ExportSymbol exported(std::string name, std::uint64_t line = 1) {
    snapshot::ExportSymbol symbol;
    symbol.name = std::move(name);
    symbol.kind = "function";
    symbol.export_type = "named";
    symbol.line = line;
    return symbol;
}

snapshot::FileAnalysis file(std::string path, std::vector<std::string> exports = {}, std::uint64_t loc = 1) {
    snapshot::FileAnalysis record;
    record.path = std::move(path);
    record.language = "ts";
    record.kind = "code";
    record.loc = loc;
    for (std::string& name : exports) record.exports.push_back(exported(std::move(name)));
    return record;
}

// Keeps the files in the order given, so a test can pass them unsorted and watch the document sort
// them. Ranked duplicates, cascades, barrels and dynamic imports stay empty until a test fills
// them in.
RootScanResult root_of(std::vector<snapshot::FileAnalysis> files) {
    RootScanResult root;
    root.root = "/repo";
    root.files = std::move(files);
    root.languages = {"ts"};
    root.tsconfig_diagnostics = Json::object();
    return root;
}

// Json mode is what puts the result into result.documents, where document_of looks for it; the
// Jsonl test further down gets text in result.output instead.
AnalysisOptions json_options() {
    AnalysisOptions options;
    options.output_mode = output::OutputFormat::Json;
    options.skip_dead_symbols = true;
    return options;
}

AnalysisInputs inputs_with_schema() {
    AnalysisInputs inputs;
    inputs.schema_version = "0.11.0";
    return inputs;
}

// The count is checked with EXPECT because gtest's ASSERT macros only work in functions returning
// void. If no document was built, at(0) throws and the test fails there instead of reading past
// the end.
ordered_json document_of(RootScanResult root, const AnalysisOptions& options, const AnalysisInputs& inputs) {
    AnalysisJsonResult result = build_analysis_json(0, std::move(root), options, inputs);
    EXPECT_EQ(result.documents.size(), 1U);
    return ordered_json::parse(analysis_document_text(result.documents.at(0), corv::json::Style::pretty));
}

// For ordered_json, items() walks the keys in the order they were parsed, so the list mirrors the
// written text.
std::vector<std::string> keys_of(const ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

// Every object at every depth has its keys in ascending byte order.
void expect_sorted_keys(const ordered_json& value, const std::string& where) {
    // The where string grows on the way down, as in document.files[0].events, so a failure names
    // the object whose keys are out of order. Scalars end the recursion.
    if (value.is_object()) {
        const std::vector<std::string> keys = keys_of(value);
        // std::string compares bytes as unsigned values, so upper case sorts before lower case and
        // a prefix before the longer word: "commands" comes before "commands2".
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << where;
        for (const auto& [key, member] : value.items()) expect_sorted_keys(member, where + "." + key);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) expect_sorted_keys(value[i], where + "[" + std::to_string(i) + "]");
    }
}

TEST(AnalysisDocument, TopLevelAndFileRecordKeysInWrittenOrder) {
    snapshot::FileAnalysis importer = file("src/z.ts", {"useThing"});
    snapshot::ImportEntry entry;
    // resolved_path is left unset on purpose; the null resolvedPath checked at the end of this
    // test depends on it.
    entry.source = "./a";
    entry.source_raw = "'./a'";
    snapshot::ImportSymbol thing;
    thing.name = "thing";
    entry.symbols.push_back(thing);
    importer.imports.push_back(entry);
    snapshot::EventRef emit;
    emit.name = "saved";
    emit.kind = "emit";
    importer.event_emits.push_back(emit);
    // src/z.ts goes in first, so ids 1 and 2 below can only match if the builder sorts by path.
    RootScanResult root = root_of({importer, file("src/a.ts", {"thing"})});
    AnalysisInputs inputs = inputs_with_schema();
    // nlohmann reads a list of pairs that start with strings as an object, so this is
    // {"events":{},"risks":[]}. Plain json stores keys sorted, which is why giving risks first
    // does no harm.
    inputs.pipeline = Json{{"risks", Json::array()}, {"events", Json::object()}};
    const ordered_json document = document_of(std::move(root), json_options(), inputs);

    // The extra parentheses around the vector keep the preprocessor from splitting the macro
    // arguments at the commas inside the braces.
    EXPECT_EQ(keys_of(document),
              (std::vector<std::string>{"aiViews", "barrels", "clusters", "commands", "commands2", "duplicateExports",
                                        "duplicateExportsRanked", "dynamicImports", "files", "filesAnalyzed",
                                        "generatedAt", "git", "languages", "pipeline", "reexportCascades", "root",
                                        "rootDir", "schema", "schemaVersion", "symbols", "tauri_analysis"}));
    expect_sorted_keys(document, "document");
    EXPECT_EQ(document["schema"], "corvane-json");
    EXPECT_EQ(document["schemaVersion"], "0.11.0");
    // With no git data in the inputs the object is still written, with null members. Comparing two
    // ordered_json objects also compares key order, so the expected text must list its keys as
    // they are written.
    EXPECT_EQ(document["git"], ordered_json::parse(R"({"branch":null,"commit":null,"repo":null,"scanId":null})"));
    // ASSERT stops the test here, because indexing a const json array past its end is undefined
    // behaviour.
    ASSERT_EQ(document["files"].size(), 2U);
    const ordered_json& first = document["files"][0];
    EXPECT_EQ(first["path"], "src/a.ts");  // ids follow the sorted paths, not the scan order
    EXPECT_EQ(first["id"], 1);
    EXPECT_EQ(document["files"][1]["id"], 2);
    EXPECT_EQ(keys_of(first), (std::vector<std::string>{"commandCalls", "commandHandlers", "dynamicImports", "events",
                                                        "exports", "id", "imports", "isGenerated", "isTest", "kind",
                                                        "language", "loc", "path", "reexports"}));
    EXPECT_EQ(first["events"], ordered_json::parse(R"({"emit":[],"listen":[]})"));
    // After sorting, index 1 is src/z.ts, the file that holds the import.
    const ordered_json& import = document["files"][1]["imports"][0];
    EXPECT_EQ(import["resolvedPath"], nullptr);
    EXPECT_EQ(import["symbols"][0], ordered_json::parse(R"({"alias":null,"name":"thing"})"));
    EXPECT_EQ(import["kind"], "static");
}

TEST(AnalysisDocument, GenerationStampIsRfc3339) {
    const ordered_json document = document_of(root_of({}), json_options(), inputs_with_schema());
    const std::string stamp = document["generatedAt"];
    // The shortest such stamp, YYYY-MM-DDTHH:MM:SSZ, has 10 + 1 + 8 + 1 = 20 characters. The check
    // has to come before stamp[10] is read; fractions of a second may make the text longer.
    ASSERT_GE(stamp.size(), 20U);
    EXPECT_EQ(stamp[10], 'T');
    EXPECT_EQ(stamp.back(), 'Z');
}

// One row of the table below. The label becomes part of the test name, so it must be unique and
// use only letters, digits and underscores.
struct ClusterCase {
    const char* label;
    std::vector<std::string> paths;  // each exports "helper"
    std::size_t clusters;
    const char* severity;
};

class DuplicateClusters : public ::testing::TestWithParam<ClusterCase> {};

// The paths share one export name, so symbols has a single entry in each row, whether or not a
// cluster forms. The row's cluster count is therefore 0 or 1, and it selects which checks follow.
TEST_P(DuplicateClusters, GroupsAndSeverity) {
    const ClusterCase& row = GetParam();
    std::vector<snapshot::FileAnalysis> files;
    for (const std::string& path : row.paths) files.push_back(file(path, {"helper"}));
    const ordered_json document = document_of(root_of(files), json_options(), inputs_with_schema());
    ASSERT_EQ(document["clusters"].size(), row.clusters);
    ASSERT_EQ(document["symbols"].size(), 1U);
    EXPECT_EQ(document["symbols"][0]["severity"], row.severity);
    if (row.clusters == 1) {
        const ordered_json& cluster = document["clusters"][0];
        // Works because no clustered row contains a path that is left out; a row mixing a test
        // file with two modules would need its own size.
        EXPECT_EQ(cluster["size"], row.paths.size());
        EXPECT_EQ(cluster["reason"], "multiple_exports");
        EXPECT_EQ(cluster["canonicalOccurrenceId"], "symbol:helper#1");
        EXPECT_EQ(document["aiViews"]["ciSummary"]["duplicateClustersCount"], 1);
    } else {
        EXPECT_EQ(document["symbols"][0]["reason"], "single_export");
    }
}

// Two plain modules rate low, three rate medium, and two with an index.ts among them rate high.
// src/a.ts and src/a/index.ts count as one module, so two files still give a single export and no
// cluster. The lambda turns the label into the name suffix, as in
// Rows/DuplicateClusters.GroupsAndSeverity/two_modules.
INSTANTIATE_TEST_SUITE_P(
    Rows, DuplicateClusters,
    ::testing::Values(ClusterCase{"two_modules", {"src/a.ts", "src/b.ts"}, 1, "low"},
                      ClusterCase{"index_canonical", {"src/x/index.ts", "src/b.ts"}, 1, "high"},
                      ClusterCase{"same_module_key", {"src/a.ts", "src/a/index.ts"}, 0, "low"},
                      ClusterCase{"three_modules", {"a.ts", "b.ts", "c.ts"}, 1, "medium"},
                      ClusterCase{"test_file_left_out", {"src/a.ts", "src/a.test.ts"}, 0, "low"}),
    [](const auto& info) { return std::string(info.param.label); });

// no_duplicates empties the cluster list and brings the summary's largest size to 0, but the
// symbol entry still carries both occurrences. Readers of symbols therefore see the same data with
// or without the option.
TEST(AnalysisDocument, HiddenDuplicatesKeepSymbols) {
    AnalysisOptions options = json_options();
    options.no_duplicates = true;
    const ordered_json document =
        document_of(root_of({file("a.ts", {"x"}), file("b.ts", {"x"})}), options, inputs_with_schema());
    EXPECT_TRUE(document["clusters"].empty());
    EXPECT_EQ(document["aiViews"]["ciSummary"]["maxClusterSize"], 0);
    EXPECT_EQ(document["symbols"][0]["occurrences"].size(), 2U);
}

TEST(DocumentViews, CascadeChainsSortByTheirJsonText) {
    // The pairs are given out of order and two share their first member, so the second member has
    // to break the tie: a-b comes before a-c.
    const auto chains = build_chain_items({{"b", "a"}, {"a", "c"}, {"a", "b"}});
    EXPECT_EQ(chains, (std::vector<std::pair<std::string, std::string>>{{"a", "b"}, {"a", "c"}, {"b", "a"}}));
}

// The file is the same for each record, so the name alone decides which records fall into one
// group.
findings::DeadExport dead_export(std::string name) {
    findings::DeadExport record;
    record.file = "src/index.ts";
    record.symbol = std::move(name);
    return record;
}

TEST(DocumentViews, DeadSymbolsCountBeforeTheCut) {
    std::vector<findings::DeadExport> dead;
    for (int i = 0; i < 30; ++i) {
        // Starting at 100 keeps the names at equal length, name100 to name129, so text order and
        // number order agree and name100 is first.
        dead.push_back(dead_export("name" + std::to_string(100 + i)));
    }
    // The 31st record repeats an earlier name and file. It must not raise the count above 30 or
    // add a second path to name100.
    dead.push_back(dead_export("name100"));
    const DeadSymbols grouped = group_dead_exports(dead, 20);
    // The count covers the distinct names before the limit of 20 is applied, so it is larger than
    // the list that is returned.
    EXPECT_EQ(grouped.count, 30U);
    ASSERT_EQ(grouped.symbols.size(), 20U);
    EXPECT_EQ(grouped.symbols[0].name, "name100");
    EXPECT_EQ(grouped.symbols[0].paths, std::vector<std::string>{"src/index.ts"});
    EXPECT_TRUE(grouped.symbols[0].public_surface);
}

TEST(AnalysisDocument, DynamicImportRecordsAndBarrels) {
    RootScanResult root = root_of({file("src/app.ts")});
    // The first record has six sources, one of them a repeat, and the second has five. Six sets
    // manySources and five does not, so the repeat counts towards the mark. The record with the
    // repeat is also the one that reports selfImport.
    root.dynamic_imports = {{"src/app.ts", {"./a", "./b", "./c", "./d", "./e", "./a"}},
                            {"src/other.ts", {"./a", "./b", "./c", "./d", "./e"}}};
    snapshot::BarrelFile barrel;
    barrel.path = "src/index.ts";
    barrel.module_id = "src:ts";
    barrel.reexport_count = 20;
    root.barrels = {barrel};
    const ordered_json document = document_of(std::move(root), json_options(), inputs_with_schema());
    EXPECT_EQ(document["dynamicImports"][0]["manySources"], true);
    EXPECT_EQ(document["dynamicImports"][0]["selfImport"], true);
    EXPECT_EQ(document["dynamicImports"][1]["manySources"], false);
    EXPECT_EQ(document["dynamicImports"][1]["selfImport"], false);
    EXPECT_EQ(document["aiViews"]["suspiciousBarrels"].size(), 1U);
    EXPECT_EQ(document["aiViews"]["barrels"]["count"], 1);
}

// Two names are called from the frontend at three places, and one of them has a backend handler.
// The gap lists are set by hand and overlap: save is both unregistered and unused, and "other"
// appears in neither command map.
AnalysisInputs tauri_inputs() {
    AnalysisInputs inputs = inputs_with_schema();
    // The call sites are given with src/b.ts first, so a document that starts with src/a.ts proves
    // they were sorted.
    inputs.frontend_commands["open_file"] = {{"src/b.ts", 9, "invoke"}, {"src/a.ts", 4, "invoke"}};
    inputs.frontend_commands["save"] = {{"src/a.ts", 2, "invoke"}};
    inputs.backend_commands["save"] = {{"src-tauri/src/main.rs", 10, "save"}};
    inputs.missing_handlers = {findings::CommandGap{.name = "open_file", .locations = {{"src/a.ts", 4}}},
                               findings::CommandGap{.name = "other"}};
    inputs.unregistered_handlers = {findings::CommandGap{.name = "save"}};
    findings::CommandGap unused{.name = "save", .confidence = findings::GapConfidence::Smell};
    unused.string_literal_matches = {{"src/a.ts", 3, "string \"save\""}, {"src/b.ts", 5, "export/const"}};
    inputs.unused_handlers = {unused};
    return inputs;
}

TEST(AnalysisDocument, TauriCoverageSections) {
    const AnalysisInputs inputs = tauri_inputs();
    const ordered_json document = document_of(root_of({}), json_options(), inputs);
    const ordered_json& tauri = document["tauri_analysis"];
    // Two names less four gaps would be -2, so the result is held at zero.
    EXPECT_EQ(tauri["coverage"]["ok"], 0);  // 2 names, 2 + 1 + 1 gaps
    EXPECT_EQ(tauri["registered"], 0);      // 1 handler, 1 unregistered
    // Counts command names, not call sites: open_file has two sites and save has one, yet the
    // total is 2 and not 3.
    EXPECT_EQ(tauri["total_calls"], 2);
    EXPECT_EQ(tauri["missing_handlers"], ordered_json::parse(R"(["open_file","other"])"));
    const ordered_json& unused = document["commands"]["unusedHandlers"][0];
    EXPECT_EQ(keys_of(unused), (std::vector<std::string>{"confidence", "locations", "name", "stringLiteralMatches"}));
    EXPECT_EQ(unused["confidence"], "SMELL");
    EXPECT_EQ(keys_of(unused["stringLiteralMatches"][0]), (std::vector<std::string>{"context", "file", "line"}));
    const ordered_json& commands2 = document["commands2"];
    // "other" is known only from the missing list and gets no entry here.
    ASSERT_EQ(commands2.size(), 2U);
    EXPECT_EQ(commands2[0]["name"], "open_file");
    EXPECT_EQ(commands2[0]["kind"], "custom");
    // Without a backend handler there is no canonical location, and the language is that of the
    // calling files. For save the handler in main.rs makes it rs.
    EXPECT_EQ(commands2[0]["canonicalLocation"], nullptr);
    EXPECT_EQ(commands2[0]["callSites"][0]["path"], "src/a.ts");
    EXPECT_EQ(commands2[0]["language"], "ts");
    EXPECT_EQ(commands2[0]["status"], "missing_handler");
    EXPECT_EQ(commands2[1]["kind"], "tauri_command");
    EXPECT_EQ(commands2[1]["language"], "rs");
    // save is listed as unregistered as well, but a command has one status and unused_handler is
    // the one reported.
    EXPECT_EQ(commands2[1]["status"], "unused_handler");
}

TEST(AgentPayload, KeysLimitsAndJsonLines) {
    AnalysisOptions options;
    options.output_mode = output::OutputFormat::Jsonl;
    options.ai_payload = true;
    options.skip_dead_symbols = true;
    // A limit of 1 is below the number of ghost emits, bridges and missing handlers in the inputs,
    // which shows what the limit cuts and what it leaves alone.
    options.top_items = 1;
    AnalysisInputs inputs = tauri_inputs();
    inputs.pipeline = Json::parse(
        R"({"events":{"ghostEmits":[{"name":"a","line":1},{"name":"b"}],"orphanListeners":[{"name":"c","awaited":true,"path":"x.ts","line":2}]}})");
    AnalysisJsonResult result = build_analysis_json(0, root_of({file("a.ts")}), options, inputs);
    EXPECT_TRUE(result.documents.empty());
    ASSERT_TRUE(result.output.ends_with("\n"));
    // The first newline is also the last character, so the payload takes exactly one line.
    EXPECT_EQ(result.output.find('\n'), result.output.size() - 1);
    // Holds only while no written value contains a space. The literal match contexts do contain
    // one, but the payload carries just their number.
    EXPECT_EQ(result.output.find(' '), std::string::npos);
    const ordered_json payload = ordered_json::parse(result.output);
    EXPECT_EQ(keys_of(payload), (std::vector<std::string>{"filesAnalyzed", "generatedAt", "git", "languages", "limits",
                                                          "rootDir", "schema", "schemaVersion", "summary",
                                                          "topIssues"}));
    expect_sorted_keys(payload, "payload");
    EXPECT_EQ(payload["limits"], ordered_json::parse(R"({"barrels":50,"bridges":50,"topDeadSymbols":20,"topItems":1})"));
    // The limit applies to each kind of event separately: ghost "a" stays, ghost "b" is cut, and
    // the orphan listener "c" still gets in. An absent path is written as null.
    EXPECT_EQ(payload["topIssues"]["events"],
              ordered_json::parse(R"([{"line":1,"name":"a","path":null,"type":"ghost_event"},
                                      {"awaited":true,"line":2,"name":"c","path":"x.ts","type":"orphan_listener"}])"));
    EXPECT_EQ(payload["topIssues"]["unusedHandlers"],
              ordered_json::parse(R"([{"confidence":"SMELL","locations":[],"name":"save","stringLiteralMatches":2}])"));
    // Bridges follow their own limit of 50, so both remain although topItems is 1.
    EXPECT_EQ(payload["topIssues"]["bridges"].size(), 2U);
    EXPECT_EQ(payload["summary"]["commands"]["missingHandlers"], 2);
}

TEST(AgentPayload, BridgeLimitFollowsLargeTopItems) {
    AnalysisOptions options = json_options();
    options.ai_payload = true;
    options.top_items = 80;
    const AnalysisInputs inputs = inputs_with_schema();
    AnalysisJsonResult result = build_analysis_json(0, root_of({}), options, inputs);
    const ordered_json payload = ordered_json::parse(analysis_document_text(result.documents.at(0), corv::json::Style::compact));
    // A topItems of 80 lifts the bridge limit from 50 to 80, while the value of 1 in the previous
    // test left it at 50.
    EXPECT_EQ(payload["limits"]["bridges"], 80);
    EXPECT_EQ(payload["limits"]["topItems"], 80);
}

RootScanResult summary_root(std::string path) {
    RootScanResult root = root_of({file("src/a.ts"), file("src/b.ts")});
    root.root = std::move(path);
    // Placed ahead of the helper entry although its score is lower, 4 against 6.
    RankedDup cross;
    cross.name = "Config";
    cross.score = 4;
    cross.files = {"a.ts", "b.rs"};
    cross.canonical = "a.ts";
    cross.is_cross_lang = true;
    cross.severity = findings::DupSeverity::CrossLangExpected;
    RankedDup dup;
    dup.name = "helper";
    dup.score = 6;
    dup.files = {"src/a.ts", "src/b.ts", "src/c.ts"};
    dup.canonical = "src/a.ts";
    dup.canonical_line = 3;
    // The middle location has no line, so the console text has to cope with a gap between two
    // numbered ones.
    dup.locations = {{"src/a.ts", 3}, {"src/b.ts", std::nullopt}, {"src/c.ts", 7}};
    dup.severity = findings::DupSeverity::CrossModule;
    root.ranked_duplicates = {cross, dup};
    root.reexport_cascades = {{"src/index.ts", "src/a.ts"}};
    // One source and six sources fall on either side of the manySources mark tested above.
    root.dynamic_imports = {{"src/a.ts", {"./x"}}, {"src/b.ts", {"./1", "./2", "./3", "./4", "./5", "./6"}}};
    return root;
}

TEST(AnalysisSummary, TwoRootsGolden) {
    // output_mode keeps its default, which yields console text in result.output rather than a
    // document.
    AnalysisOptions options;
    options.skip_dead_symbols = true;
    options.analyze_limit = 8;
    AnalysisInputs inputs = tauri_inputs();
    // With the Smell entry from tauri_inputs, the unused list now holds a Smell gap, a High gap
    // and one without a stated confidence.
    findings::CommandGap high{.name = "delete_all", .confidence = findings::GapConfidence::High};
    findings::CommandGap plain{.name = "ping"};
    inputs.unused_handlers.push_back(high);
    inputs.unused_handlers.push_back(plain);
    std::string text = build_analysis_json(0, summary_root("/repo/app"), options, inputs).output;
    // The same options object is reused, so the second root differs from the first only in its
    // index, its path and these two switches.
    options.no_duplicates = true;
    options.no_dynamic_imports = true;
    text += build_analysis_json(1, summary_root("/repo/lib"), options, inputs).output;
    EXPECT_EQ(text, testing::read_golden("analysis_summary_two_roots.txt"));
    EXPECT_TRUE(text.ends_with("\nTip: rerun with --json for machine-readable output.\n"));
}

}  // namespace
}  // namespace corv::analyzer
