// The report sections' JSON round trip: what the analysis side writes (key
// order, omitted keys, nulls), that it reads back equal as the views read
// it, and the views' reading rules member by member: defaults, nulls,
// unknown and repeated keys, value ranges, tagged crowd objects, the twins
// key's two names and the nesting limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "reports/model/report_json.h"

namespace corv::reports {
namespace {

namespace findings = analyzer::findings;

// Builds report sections as values or as JSON text, runs them through the writer, the reader and
// the direct copy, and compares the results. This helper and read() record a failure and hand back
// an empty value, because gtest's ASSERT macros cannot be used in a function that returns
// something. read_error() is the counterpart for text that must be refused. Most reading tests
// start from section_text(), which makes a minimal accepted section and changes single members,
// while the round-trip tests start from full_section() and use as_views_read_it() to work out what
// should come back.
std::string write(const std::vector<ReportSection>& sections) {
    auto text = serialize_report_sections(sections);
    EXPECT_TRUE(text) << text.error().message;
    return text ? *text : std::string();
}

// After a failed read the caller gets an empty list, so a test that goes on to index into it has
// to check the size first or go through read_one().
std::vector<ReportSection> read(std::string_view text) {
    auto sections = deserialize_report_sections_for_views(text);
    EXPECT_TRUE(sections) << sections.error().message;
    return sections ? std::move(*sections) : std::vector<ReportSection>{};
}

// Expects the read to fail. If it succeeds, that is recorded as a test failure and the result is
// an empty string, in which a search for the expected message part also finds nothing.
std::string read_error(std::string_view text) {
    auto sections = deserialize_report_sections_for_views(text);
    EXPECT_FALSE(sections);
    return sections ? std::string() : sections.error().message;
}

// One section object from the required members, with members replaced
// (same key), added (new key) or removed.
using Members = std::vector<std::pair<std::string, std::string>>;
// The values are raw JSON text, pasted in unquoted, so a caller can supply a wrong type as easily
// as a right one, and text values need their own quotes. Changing health_score to 256 and removing
// root gives [{"files_analyzed":3, and so on, ending in "insights":[],"health_score":256}]. When a
// key is both changed and removed, the removal wins.
std::string section_text(const Members& changes, const std::vector<std::string>& removed = {}) {
    // These members are the base that the reader accepts as it stands. command_bridges, open_base
    // and graph are missing here although the writer puts them out even when empty, because the
    // reader fills in their defaults. A member that becomes required on reading has to be added
    // here, or the tests built on this text fail for the wrong reason.
    Members members = {{"root", "\"r\""},
                       {"files_analyzed", "3"},
                       {"total_loc", "10"},
                       {"reexport_files_count", "0"},
                       {"dynamic_imports_count", "0"},
                       {"ranked_dups", "[]"},
                       {"cascades", "[]"},
                       {"dynamic", "[]"},
                       {"analyze_limit", "0"},
                       {"missing_handlers", "[]"},
                       {"unregistered_handlers", "[]"},
                       {"unused_handlers", "[]"},
                       {"command_counts", "[0,0]"},
                       {"insights", "[]"}};
    // A replaced member keeps its place and a new one goes to the end, so the order of the base
    // members stays fixed. A key given twice in the changes ends up once, with the later value.
    // Repeated keys are therefore tested inside nested objects, where the raw text can hold them.
    for (const auto& [key, value] : changes) {
        auto found = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == key; });
        if (found != members.end()) found->second = value;
        else members.emplace_back(key, value);
    }
    std::string text = "[{";
    // Tracks whether something has been written yet, not whether this is the first member of the
    // list. With root removed, files_analyzed becomes the first one written and gets no comma
    // before it.
    bool first = true;
    for (const auto& [key, value] : members) {
        if (std::find(removed.begin(), removed.end(), key) != removed.end()) continue;
        if (!first) text += ",";
        first = false;
        text += "\"" + key + "\":" + value;
    }
    return text + "}]";
}

// For changes that must still be readable. If the read fails, a default section comes back, so the
// caller's own checks run on something valid to access after the failure has been recorded.
ReportSection read_one(const Members& changes) {
    std::vector<ReportSection> sections = read(section_text(changes));
    EXPECT_EQ(sections.size(), 1U);
    return sections.empty() ? ReportSection{} : sections[0];
}

// The smallest twins object that the reader takes: the three lists inside barrel_chaos must be
// there even when they are empty. It serves under both of the key's names, and under both at once
// for the duplicate field case.
const char* const kTwins =
    R"({"dead_parrots":[],"exact_twins":[],"barrel_chaos":{"missing_barrels":[],"deep_chains":[],"inconsistent_paths":[]}})";

// A section with every member filled, as an analysis side would write it.
ReportSection full_section() {
    // Where a record has optional parts, the lists tend to hold one entry with them and one
    // without, so both forms pass through the same round trip. A new member of a section should be
    // filled here too, otherwise the round-trip and copy tests see just its default.
    ReportSection s;
    s.root = "app <&> \"one\"";
    s.files_analyzed = 42;
    // The largest 64-bit value shows that the count is not carried through a double, which could
    // not hold it exactly.
    s.total_loc = std::numeric_limits<std::uint64_t>::max();
    s.reexport_files_count = 2;
    s.dynamic_imports_count = 1;
    // The first group fills the optional line numbers, the packages and the reason, and one of its
    // two locations has no line. The second leaves them empty, so keys that are left out must come
    // back as the same empty values.
    s.ranked_dups = {RankedDup{"Button", {"a.ts", "b.ts"}, {{"a.ts", 3}, {"b.ts", std::nullopt}}, 7, 2, 0, "a.ts", 3,
                               {"b.ts"}, DupSeverity::CrossCrate, true, {"pkg-b", "pkg-a"}, "two crates"},
                     RankedDup{"x", {"c.ts"}, {}, 1, 1, 0, "c.ts", std::nullopt, {}, DupSeverity::CrossLangExpected,
                               false, {}, ""}};
    s.cascades = {{"index.ts", "lib.ts"}};
    s.circular_imports = {{"a.ts", "b.ts"}};
    s.lazy_circular_imports = {{"c.ts", "d.ts", "c.ts"}};
    s.dynamic = {{"main.ts", {"./lazy", "./other"}}, {"empty.ts", {}}};
    s.analyze_limit = 15;
    s.generated_at = "2024-01-01T00:00:00Z";
    s.schema_name = "corvane-json";
    s.schema_version = "0.11.0";
    s.corvane_version = "0.12.4";
    s.missing_handlers = {CommandGap{"save", std::nullopt, {{"ui.ts", 4}}, std::nullopt, {}}};
    // The context holds a newline, a tab and quotes, which the writer has to escape and the reader
    // has to turn back. The full round trip looks for the escaped form in the text as well.
    s.unregistered_handlers = {CommandGap{"load", "load_cmd", {{"main.rs", 9}}, GapConfidence::Certain,
                                          {StringLiteralMatch{"x.ts", 2, "invoke('load')\n\t\"q\""}}}};
    s.unused_handlers = {CommandGap{"old", std::nullopt, {}, GapConfidence::Smell, {}}};
    s.command_counts = {3, 4};
    // The status "strange" is deliberately not one of the usual words: the status is plain text
    // and must survive whatever it says, unlike the severities and confidences that are read as
    // enums and refuse unknown names.
    s.command_bridges = {CommandBridge{"save", {{"ui.ts", 4}}, std::nullopt, "missing_handler", "", "invoke", {}},
                         CommandBridge{"load", {}, HandlerTriple{"main.rs", 9, "load_cmd"}, "strange", "rust",
                                       "invoke+emit", {"loaded"}}};
    s.open_base = "http://127.0.0.1:7777";
    // The second top-level node has an empty path and no children, so empty text and an empty list
    // are covered next to a real nested folder.
    s.tree = std::vector<TreeNode>{TreeNode{"src", 30, {TreeNode{"src/a.ts", 10, {}}, TreeNode{"src/b.ts", 20, {}}}},
                                   TreeNode{"", 0, {}}};
    // The coordinates are chosen for how they print. 120 needs its ".0" to stay a floating-point
    // number in the text, -0.1 must come out short, and one third and 1e-20 must read back to the
    // same float. The single edge leads from a.ts to itself, and the second node is detached.
    s.graph = GraphData{{GraphNode{"a.ts", "a.ts", 10, 120.0F, -0.1F, 1, 2, false},
                         GraphNode{"lib/b.ts", "b.ts", 0, 1.0F / 3.0F, 1e-20F, 2, 0, true}},
                        {{"a.ts", "a.ts", "import"}},
                        {GraphComponent{1, 1, 1, {"a.ts"}, 0, "a.ts", 10, false, 1, 0},
                         GraphComponent{2, 1, 0, {"lib/b.ts"}, 1, "lib/b.ts", 0, true, 0, 1}},
                        1,
                        true,
                        9000,
                        13000,
                        "Graph exceeds limits: 9000 nodes (limit: 8000), 13000 edges (limit: 12000)"};
    s.graph_warning = "Graph truncated";
    s.insights = {AiInsight{"Huge files detected", "critical", "2 files"}};
    s.git_branch = "main";
    s.git_commit = "abc123";
    s.priority_tasks = {PriorityTask{255, "circular_import", "a.ts", "a.ts:1", "why", "medium", "fix",
                                     "corv cycles --explain"}};
    s.hub_files = {HubFile{"src/hub.ts", 100, 3, 4, 5, 6, "corv slice src/hub.ts --json"}};
    // The three members use three different match reasons, and the four issues cover the four
    // issue tags that the reader knows, so each tagged form is written and read at least once. The
    // context type is set so that its loss on reading can be seen.
    s.crowds = {findings::Crowd{
        "card",
        {findings::CrowdMember{"Card.tsx", findings::match_reason::NameMatch{"card"}, 4, {{"CardList.tsx", 0.25F}},
                               true},
         findings::CrowdMember{"CardList.tsx", findings::match_reason::ImportSimilarity{0.5F}, 0, {}, false},
         findings::CrowdMember{"CardBox.tsx", findings::match_reason::ExportSimilarity{"Card.tsx"}, 1, {}, false}},
        7.25F,
        {findings::crowd_issue::NameCollision{{"Card.tsx", "CardList.tsx"}},
         findings::crowd_issue::UsageAsymmetry{"Card.tsx", {"CardBox.tsx"}},
         findings::crowd_issue::ExportOverlap{{"a", "b"}, {"shared"}},
         findings::crowd_issue::Fragmentation{{"ui", "state"}}},
        findings::CrowdContextType::Panel}};
    s.dead_exports = {findings::DeadExport{"a.ts", "unused", 3, "high", "no import", "vscode://file/a.ts:3", true},
                      findings::DeadExport{"b.sh", "fn", std::nullopt, "medium", "shell", std::nullopt, false}};
    // Filled member by member, and its JSON keys follow the same camel-case spelling, as in
    // "candidateCounts". The chunks are written but skipped by the views, while the candidates and
    // impacted files do come back.
    DistReport dist;
    dist.srcDir = "src";
    dist.sourceMapPaths = {"dist/a.js.map"};
    dist.sourceMaps = 1;
    dist.sourceExports = 4;
    dist.bundledExports = 3;
    dist.deadExports = {DistDeadExport{"src/a.ts", 2, "gone", "function"}};
    dist.reduction = "25%";
    dist.symbolLevel = true;
    dist.analysisLevel = DistAnalysisLevel::Symbol;
    dist.treeShakenExports = 1;
    dist.treeShakenPct = 25;
    dist.coveragePct = 75;
    dist.impactedFiles = {DistFileImpact{"src/a.ts", 2, 1, 1, "partially-shaken"}};
    dist.chunks = {DistChunk{"dist/a.js", "a", "boot", DistConfidence::High, DistAnalysisLevel::Symbol, 3, 1}};
    dist.candidateCounts = {{"fake_lazy", 1}, {"boot_path_only", 2}};
    dist.candidates = {DistCandidate{"src/a.ts", 2, "gone", "function", DistCandidateClass::FakeLazy,
                                     DistConfidence::Medium, 1, 2, 1, 1, {"a"}, {"src/b.ts"}, {}, {"note"}}};
    s.dist = dist;
    // The similarity, the Mirror classification and the fingerprint are all different from their
    // defaults. That matters because the views do not read them: if they were left at the default,
    // the test could not tell a skipped member from one that was read.
    s.twins = TwinsData{
        {DeadParrot{"lonely", "function", "src/l.ts", 5, 0, false}},
        {ExactTwin{"Twin",
                   {TwinLocation{"src/a.ts", 1, "class", 3, true, "sig:abc"},
                    TwinLocation{"src/b.ts", 2, "class", 0, false, std::nullopt}},
                   0.5F,
                   TwinClassification::Mirror}},
        BarrelChaos{{MissingBarrel{"src/ui", 4, 7}},
                    {ReexportChain{"Thing", {"a/index.ts", "b/index.ts", "c.ts"}, 2}},
                    {InconsistentImport{"Thing", "./a", {{"./b", 2}, {"./c", 1}}}}}};
    s.coverage_gaps = {findings::CoverageGap{findings::CoverageGapKind::EventWithoutTest, "saved", "ui.ts:3",
                                             findings::CoverageSeverity::High, "Add a test", "Emitted from: ui.ts",
                                             {"ui.ts"}},
                       findings::CoverageGap{findings::CoverageGapKind::TestedButUnused, "old", "x.rs:1",
                                             findings::CoverageSeverity::Low, "Remove it", std::nullopt, {}}};
    s.health_score = 87;
    // The three maps in the stats have text keys and are written in key order, so "app" comes
    // before "unknown" whatever the order in these braces.
    RefactorPlanData plan;
    plan.target = "src";
    plan.phases = {RefactorPhase{"Phase 1", "low",
                                 {RefactorMove{"src/a.ts", "src/ui/a.ts", "unknown", "ui", "low", 10, 2, "ui code",
                                               "corv slice src/ui/a.ts"}},
                                 "git mv 'src/a.ts' 'src/ui/a.ts'\n"}};
    plan.shims = {RefactorShim{"src/a.ts", "src/ui/a.ts", 2, "export * from './ui/a';\n"}};
    plan.cyclic_groups = {{"x.ts", "y.ts"}};
    plan.stats = RefactorStats{10, 1, 1, {{"unknown", 1}, {"app", 9}}, {{"ui", 1}, {"app", 9}}, {{"low", 1}}};
    s.refactor_plan = plan;
    s.context_atlas = ContextAtlasInfo{"a", "a/manifest.md", "a/manifest.json", "a/00-core-map.md", "read",
                                       {ContextAtlasCardInfo{"core", "Core", "a/00-core-map.md", 12, "start here"}}};
    return s;
}

// What the views hold after reading `written` back: the members only the
// analysis side has are gone.
ReportSection as_views_read_it(ReportSection written) {
    // Takes the section by value, so the caller's original stays whole for writing. Each member is
    // set to the default that the reader leaves in place when it skips the key. A member that the
    // views stop reading must be reset here, and one they start reading must be taken out, or the
    // full round trip no longer matches.
    for (findings::Crowd& crowd : written.crowds) crowd.context_type.reset();
    if (written.twins) {
        for (DeadParrot& parrot : written.twins->dead_parrots) parrot.import_count = 0;
        // Duplicate is the default classification, so a twin written as Mirror is expected back as
        // Duplicate. The import count of each location is left alone, since the views do read that
        // one, unlike the import count of a dead parrot.
        for (ExactTwin& twin : written.twins->exact_twins) {
            twin.signature_similarity.reset();
            twin.classification = TwinClassification::Duplicate;
            for (TwinLocation& location : twin.locations) location.signature_fingerprint.reset();
        }
    }
    if (written.dist) written.dist->chunks.clear();
    return written;
}

TEST(ReportJson, EmptyListIsAnEmptyArray) {
    EXPECT_EQ(write({}), "[]");
    EXPECT_TRUE(read("[]").empty());
    // Spaces, tabs and line ends are allowed before, inside and after the list, though the writer
    // itself puts out none.
    EXPECT_TRUE(read(" \t\r\n[ ]\n").empty());
}

TEST(ReportJson, SectionWithNothingOptionalLeavesOutWhatItMayAndWritesNulls) {
    ReportSection section;
    section.root = "r";
    const std::string text = write({section});
    // Comparing the whole text pins the key order as well as the choice between leaving out and
    // writing null. The dates and schema names, the circular imports, the tree and the health
    // score vanish when unset. open_base, graph, graph_warning and the two git members are written
    // as null, and command_bridges as an empty list.
    EXPECT_EQ(text,
              R"([{"root":"r","files_analyzed":0,"total_loc":0,"reexport_files_count":0,"dynamic_imports_count":0,)"
              R"("ranked_dups":[],"cascades":[],"dynamic":[],"analyze_limit":0,"missing_handlers":[],)"
              R"("unregistered_handlers":[],"unused_handlers":[],"command_counts":[0,0],"command_bridges":[],)"
              R"("open_base":null,"graph":null,"graph_warning":null,"insights":[],"git_branch":null,)"
              R"("git_commit":null}])");
    EXPECT_EQ(read(text), std::vector<ReportSection>{section});
}

TEST(ReportJson, FullSectionReadsBackAsWrittenLessTheAnalysisOnlyMembers) {
    const ReportSection section = full_section();
    ReportSection second;
    second.root = "other";
    const std::string text = write({section, second});
    // The first blank in the whole text must be the one inside the root, three characters after
    // the start of "app <&>". This shows two things at once: nothing before it is padded, and <
    // and & are written as they are, since an escaped form would not be found.
    EXPECT_EQ(text.find_first_of(" \n"), text.find("app <&>") + 3) << "compact text, spaces only inside strings";
    EXPECT_NE(text.find(R"("twins_data":{)"), std::string::npos);
    EXPECT_EQ(text.find(R"("twins":)"), std::string::npos);
    EXPECT_NE(text.find(R"("context_type":"panel")"), std::string::npos);
    EXPECT_NE(text.find(R"("chunks":[{"path":"dist/a.js")"), std::string::npos);
    // The counts were filled with fake_lazy first, but the map keeps its keys sorted, so
    // boot_path_only is written first. The text therefore does not depend on the order of
    // insertion.
    EXPECT_NE(text.find(R"("candidateCounts":{"boot_path_only":2,"fake_lazy":1})"), std::string::npos);
    EXPECT_NE(text.find(R"("by_risk":{"low":1})"), std::string::npos);
    // A float is written in its own short form. Widened to a double first, -0.1F would show as
    // roughly -0.10000000149.
    EXPECT_NE(text.find(R"("x":120.0,"y":-0.1)"), std::string::npos);
    EXPECT_NE(text.find(R"({"type":"import_similarity","similarity":0.5})"), std::string::npos);
    EXPECT_NE(text.find(R"("context":"invoke('load')\n\t\"q\"")"), std::string::npos);
    // The second, nearly empty section shows that nothing from the full one leaks into the next
    // entry of the list.
    EXPECT_EQ(read(text), (std::vector<ReportSection>{as_views_read_it(section), second}));
}

TEST(ReportJson, RecordsWriteOnlyTheKeysTheyMust) {
    // Every record here has its optional parts empty. Whether an absent value is left out or
    // written as null differs from member to member: a command gap writes implementation_name as
    // null but drops its confidence, and a dead export writes line as null but drops its link.
    ReportSection section;
    section.ranked_dups = {RankedDup{"n", {"a"}, {}, 1, 1, 0, "a", std::nullopt, {}, DupSeverity::SamePackage, false,
                                     {}, ""}};
    section.missing_handlers = {CommandGap{"c", std::nullopt, {}, std::nullopt, {}}};
    section.command_bridges = {CommandBridge{"c", {}, std::nullopt, "ok", "", "", {}}};
    section.tree = std::vector<TreeNode>{TreeNode{"f", 1, {}}};
    section.graph = GraphData{{}, {}, {}, 0, false, 0, 0, std::nullopt};
    section.dead_exports = {findings::DeadExport{"a", "s", std::nullopt, "high", "r", std::nullopt, false}};
    const std::string text = write({section});
    // Each expected piece runs to the closing bracket of its list or object. An extra key at the
    // end of a record would therefore break the match, not just a missing one.
    for (const char* expected : {
             R"("ranked_dups":[{"name":"n","files":["a"],"score":1,"prod_count":1,"dev_count":0,"canonical":"a",)"
             R"("refactors":[],"severity":"same_package","is_cross_lang":false}])",
             R"("missing_handlers":[{"name":"c","implementation_name":null,"locations":[]}])",
             R"("command_bridges":[{"name":"c","fe_locations":[],"be_location":null,"status":"ok","language":"",)"
             R"("comm_type":"","emits_events":[]}])",
             R"("tree":[{"path":"f","loc":1,"children":[]}])",
             R"("graph":{"nodes":[],"edges":[],"components":[],"main_component_id":0,"truncated":false,)"
             R"("total_nodes":0,"total_edges":0,"truncation_reason":null})",
             R"("dead_exports":[{"file":"a","symbol":"s","line":null,"confidence":"high","reason":"r","is_test":false}])",
         }) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin " << text;
    }
}

TEST(ReportJson, NonFiniteFloatIsWrittenAsNullAndFailsTheReadNamingItsPlace) {
    ReportSection section;
    // JSON has no form for NaN, so the writer puts null in its place and does not fail. The
    // refusal comes later from the reader, since a score is a required number and null is not one.
    section.crowds = {findings::Crowd{"p", {}, std::numeric_limits<float>::quiet_NaN(), {}, std::nullopt}};
    const std::string text = write({section});
    const std::size_t score = text.find(R"("score":null)");
    ASSERT_NE(score, std::string::npos);
    // The found position counts from 0 and the error's column from 1. The piece is 12 characters
    // long, so if it started at index 100 it would fill 100 to 111, and column 112 is the last
    // letter of null, the place where the reader gives up.
    const std::string column = std::to_string(score + std::string(R"("score":null)").size());
    EXPECT_EQ(read_error(text), "invalid type: null, expected f32 at line 1 column " + column);
}

TEST(ReportJson, TwinsAreReadUnderEitherKey) {
    EXPECT_TRUE(read_one({{"twins", kTwins}}).twins.has_value());
    // twins_data is the name the writer uses, and twins is accepted beside it. Giving both in one
    // section is an error, which the refusal cases check.
    EXPECT_TRUE(read_one({{"twins_data", kTwins}}).twins.has_value());
    EXPECT_FALSE(read_one({{"twins_data", "null"}}).twins.has_value());
    EXPECT_FALSE(read_one({}).twins.has_value());
}

TEST(ReportJson, MissingDefaultedMembersTakeTheirDefaults) {
    const ReportSection section = read_one({});
    EXPECT_TRUE(section.crowds.empty());
    EXPECT_TRUE(section.command_bridges.empty());
    EXPECT_FALSE(section.health_score.has_value());
    EXPECT_FALSE(section.open_base.has_value());
    EXPECT_FALSE(section.graph.has_value());
    EXPECT_FALSE(section.tree.has_value());

    // 255 is the top of the 8-bit range; 256 and -1 are among the refusals.
    EXPECT_EQ(read_one({{"health_score", "255"}}).health_score, std::optional<std::uint8_t>(255));
    EXPECT_EQ(read_one({{"files_analyzed", "3"}}).files_analyzed, 3U);

    // One section gathers many small leniencies, each nested object giving just what its reader
    // insists on plus a few oddities. Some values would be refused if they were read at all, such
    // as the classification "odd", the context type "nonsense" and the chunk with a made-up key.
    // That the whole read succeeds proves that they are skipped unseen.
    const ReportSection nested = read_one(
        {{"ranked_dups", R"([{"name":"n","files":[],"score":0,"prod_count":0,"dev_count":0,"canonical":"c",)"
                         R"("refactors":[],"locations":[{"file":"f"}],"canonical_line":null}])"},
         {"graph", R"({"nodes":[{"id":"a","label":"a","loc":0,"x":120,"y":-3,"component":1,"degree":0,)"
                   R"("detached":false}],"edges":[],"components":[],"main_component_id":1,"truncation_reason":null})"},
         {"tree", R"([{"path":"a","loc":1}])"},
         {"dead_exports", R"([{"file":"f","symbol":"s","confidence":"low","reason":"r"}])"},
         {"twins", R"({"dead_parrots":[{"name":"p","file_path":"f","line":1,"kind":"k","import_count":0}],)"
                   R"("exact_twins":[{"name":"t","locations":[],"signature_similarity":0.5,"classification":"odd"}],)"
                   R"("barrel_chaos":{"missing_barrels":[],"deep_chains":[],"inconsistent_paths":[]}})"},
         {"coverage_gaps", R"([{"kind":"handler_without_test","target":"t","location":"l","severity":"critical",)"
                           R"("recommendation":"r","context":null}])"},
         {"refactor_plan", R"({"target":"src","stats":{"total_files":1,"files_to_move":0,"shims_needed":0,)"
                           R"("layer_before":{"ui":3,"ui":5}}})"},
         {"dist", R"({"sourceMaps":0,"sourceExports":0,"bundledExports":0,"deadExports":[],"reduction":"0%",)"
                  R"("symbolLevel":false,"analysisLevel":"mixed","treeShakenExports":0,"treeShakenPct":0,)"
                  R"("coveragePct":0,"chunks":[{"anything":[1,{"x":null}]}],"candidateCounts":{"b":1,"a":2,"b":3}})"},
         {"context_atlas", R"({"atlas_dir":"a","manifest":"m","manifest_json":"j","recommended_start":"s",)"
                           R"("message":"hi"})"},
         {"crowds", R"([{"pattern":"p","score":7,"members":[{"file":"f","importer_count":1,)"
                    R"("match_reason":{"matched":"p","type":"name_match"}}],"context_type":"nonsense"}])"}});
    const RankedDup& dup = nested.ranked_dups.at(0);
    EXPECT_EQ(dup.severity, DupSeverity::SamePackage);
    EXPECT_FALSE(dup.is_cross_lang);
    // An explicit null and a missing key both give an empty optional. This holds for optional
    // members alone: a defaulted list or flag may be missing but not null.
    EXPECT_FALSE(dup.canonical_line.has_value());
    EXPECT_EQ(dup.locations, (std::vector<DupLocation>{{"f", std::nullopt}}));
    ASSERT_TRUE(nested.graph.has_value());
    EXPECT_FALSE(nested.graph->truncated);
    EXPECT_EQ(nested.graph->total_nodes, 0U);
    EXPECT_FALSE(nested.graph->truncation_reason.has_value());
    // The text has 120 without a fraction. A whole number is accepted where a float is wanted,
    // while the reverse, 3.0 for an integer, is refused.
    EXPECT_EQ(nested.graph->nodes.at(0).x, 120.0F);
    EXPECT_EQ(nested.tree, (std::vector<TreeNode>{{"a", 1, {}}}));
    EXPECT_EQ(nested.dead_exports.at(0),
              (findings::DeadExport{"f", "s", std::nullopt, "low", "r", std::nullopt, false}));
    // The JSON gives the file and line before the kind, but the record holds the kind second.
    // Members are matched by key, so the order in the text plays no part.
    EXPECT_EQ(nested.twins->dead_parrots.at(0), (DeadParrot{"p", "k", "f", 1, 0, false}));
    // The written 0.5 and "odd" leave no trace: the similarity stays empty and the classification
    // stays at its default.
    EXPECT_EQ(nested.twins->exact_twins.at(0), (ExactTwin{"t", {}, std::nullopt, TwinClassification::Duplicate}));
    EXPECT_FALSE(nested.coverage_gaps.at(0).context.has_value());
    EXPECT_TRUE(nested.coverage_gaps.at(0).files.empty());
    // The text gives "ui" as 3 and then as 5, and the later value wins. Map keys are data, so
    // repeating one is allowed, whereas repeating a record's own field fails with a duplicate
    // field error.
    EXPECT_EQ(nested.refactor_plan->stats.layer_before, (std::map<std::string, std::uint64_t>{{"ui", 5}}));
    EXPECT_TRUE(nested.refactor_plan->phases.empty());
    EXPECT_TRUE(nested.dist->chunks.empty());
    EXPECT_TRUE(nested.dist->srcDir.empty());
    // Again the last value counts: b is given as 1 and later as 3, with a between them, and ends
    // as 3.
    EXPECT_EQ(nested.dist->candidateCounts, (std::map<std::string, std::uint64_t>{{"a", 2}, {"b", 3}}));
    EXPECT_TRUE(nested.context_atlas->cards.empty());
    const findings::Crowd& crowd = nested.crowds.at(0);
    EXPECT_EQ(crowd.score, 7.0F);
    EXPECT_TRUE(crowd.issues.empty());
    // An unknown context type gives no error and no value, because the views never look at it.
    EXPECT_FALSE(crowd.context_type.has_value());
    // The match reason has its tag after its content here, and the similarity scores and the last
    // flag take their defaults.
    EXPECT_EQ(crowd.members.at(0),
              (findings::CrowdMember{"f", findings::match_reason::NameMatch{"p"}, 1, {}, false}));
}

TEST(ReportJson, TaggedObjectsReadTheSameWhereverTheTagStands) {
    // The first issue is well formed and the second has an unknown tag. One bad entry fails the
    // whole read; it is not dropped from the list.
    const std::string issue_first = R"([{"pattern":"p","members":[],"score":1,"issues":[)"
                                    R"({"type":"usage_asymmetry","primary":"a","underused":["b"]},)"
                                    R"({"type":"import_similarity_is_not_an_issue_tag","files":[]}]}])";
    EXPECT_NE(read_error(section_text({{"crowds", issue_first}})).find("unknown variant"), std::string::npos);

    const ReportSection first = read_one(
        {{"crowds", R"([{"pattern":"p","members":[],"score":1,"issues":[)"
                    R"({"type":"usage_asymmetry","primary":"a","underused":["b"]}]}])"}});
    // With the tag last, the other members arrive before it is known which issue they belong to.
    // "files" is a list in other issues but an object here, and it must not be judged by their
    // rules: for a usage asymmetry it is simply an unknown key. The result must equal the one with
    // the tag in front.
    const ReportSection last = read_one(
        {{"crowds", R"([{"pattern":"p","members":[],"score":1,"issues":[)"
                    R"({"primary":"a","underused":["b"],"files":{"skipped":[1]},"type":"usage_asymmetry"}]}])"}});
    // Stops the test if the read failed, since the next checks index into the list.
    ASSERT_EQ(first.crowds.size(), 1U);
    EXPECT_EQ(first.crowds, last.crowds);
    EXPECT_EQ(first.crowds[0].issues.at(0),
              findings::CrowdIssue(findings::crowd_issue::UsageAsymmetry{"a", {"b"}}));
}

TEST(ReportJson, ContainersNestAtMost127Deep) {
    // The list, the section and the tree array, then an object and a
    // children array per tree level: a node at level 61 has its children
    // array as the 127th container; one at level 62 opens the 128th.
    const auto tree_down_to = [](int level) {
        // The first loop opens one wrapper node per level and the last loop closes them, with a
        // leaf in the middle. The top node counts as level 0, so for 61 there are 61 wrappers and
        // the leaf stands at level 61. The leaf writes its empty children array too, and that
        // array counts as a container.
        std::string text;
        for (int depth = 0; depth < level; ++depth) text += R"({"path":"d","loc":0,"children":[)";
        text += R"({"path":"leaf","loc":0,"children":[]})";
        for (int depth = 0; depth < level; ++depth) text += "]}";
        return "[" + text + "]";
    };
    EXPECT_EQ(read(section_text({{"tree", tree_down_to(61)}})).size(), 1U);
    // One level more is enough to fail, which pins the limit from both sides.
    EXPECT_NE(read_error(section_text({{"tree", tree_down_to(62)}})).find("recursion limit exceeded"),
              std::string::npos);
}

// One text that must be refused, described by its difference from the minimal section, so that the
// change is the single reason for the failure.
struct ReadCase {
    const char* name;
    Members changes;
    // Top-level keys to leave out. Missing keys inside nested objects are made by leaving them out
    // of the raw text in the changes.
    std::vector<std::string> removed;
    const char* error;  // a part of the failure's message
};

class ReportJsonRefusals : public ::testing::TestWithParam<ReadCase> {};

// Searches for a part of the message, so the position at its end need not be spelled out and a
// case may check just the start of a long text. A case that is wrongly accepted fails twice, once
// in read_error() and once here. On a mismatch the text is read again to show the real message.
TEST_P(ReportJsonRefusals, FailTheWholeRead) {
    const ReadCase& c = GetParam();
    EXPECT_NE(read_error(section_text(c.changes, c.removed)).find(c.error), std::string::npos)
        << read_error(section_text(c.changes, c.removed));
}

// A complete node that the reader accepts, so that in the edge cases the edges alone can be at
// fault.
const char* const kNode = R"({"id":"a","label":"a","loc":0,"x":1,"y":1,"component":1,"degree":0,"detached":false})";
// The edges go in as raw text, because the cases need shapes that a real edge could not have: two
// parts, four parts or an object. The optional graph members are left out and take their defaults.
std::string graph_with_edges(const std::string& edges) {
    return R"({"nodes":[)" + std::string(kNode) + R"(],"edges":)" + edges +
           R"(,"components":[],"main_component_id":1})";
}
// Takes the JSON of one member. The issues are missing, which is allowed, so an error can come
// from nothing but the member.
std::string crowd_with_member(const std::string& member) {
    return R"([{"pattern":"p","score":1,"members":[)" + member + "]}]";
}
// The same for one issue, with an empty member list. The text need not be an object, as one case
// passes a bare string.
std::string crowd_with_issue(const std::string& issue) {
    return R"([{"pattern":"p","score":1,"members":[],"issues":[)" + issue + "]}]";
}
// A member without braces around it, to be joined after the dead parrots and exact twins. It
// completes the twins object, so that the missing barrel_chaos does not hide the error a case is
// after.
const char* const kBarrels = R"("barrel_chaos":{"missing_barrels":[],"deep_chains":[],"inconsistent_paths":[]})";

// Some rules recur. With several fields missing, the first in the record's order is named: without
// root and insights, it is root. Defaulted members may be missing but not null. Integers take no
// fraction or exponent: 3.0 fails, and 1e3 is reported as 1000.0. A number past 64 bits turns into
// floating point and fails the same way. A fixed-size list that is too short gives "invalid
// length", one too long "trailing characters". Enum names must match in case.
const ReadCase kRefusals[] = {
    {"root_missing", {}, {"root", "insights"}, "missing field `root`"},
    {"insights_missing", {}, {"insights"}, "missing field `insights`"},
    {"ranked_dups_null", {{"ranked_dups", "null"}}, {}, "invalid type: null, expected a sequence"},
    {"crowds_null", {{"crowds", "null"}}, {}, "invalid type: null, expected a sequence"},
    {"command_bridges_null", {{"command_bridges", "null"}}, {}, "invalid type: null"},
    {"unused_handlers_null", {{"unused_handlers", "null"}}, {}, "invalid type: null"},
    {"insights_null", {{"insights", "null"}}, {}, "invalid type: null"},
    {"both_twins_keys", {{"twins", kTwins}, {"twins_data", kTwins}}, {}, "duplicate field `twins`"},
    {"health_score_256", {{"health_score", "256"}}, {}, "invalid value: integer `256`, expected u8"},
    {"health_score_negative", {{"health_score", "-1"}}, {}, "invalid value: integer `-1`, expected u8"},
    {"files_analyzed_fraction", {{"files_analyzed", "3.0"}}, {}, "invalid type: floating point `3.0`, expected u64"},
    {"total_loc_beyond_u64", {{"total_loc", "18446744073709551616"}}, {}, "invalid type: floating point"},
    {"command_counts_one", {{"command_counts", "[1]"}}, {}, "invalid length 1, expected a tuple of size 2"},
    {"command_counts_three", {{"command_counts", "[1,2,3]"}}, {}, "trailing characters"},
    {"cascade_as_object", {{"cascades", R"([{"a":"b"}])"}}, {}, "expected a tuple of size 2"},
    // Duplicate-export groups.
    {"dup_without_name_and_canonical",
     {{"ranked_dups", R"([{"files":[],"score":0,"prod_count":0,"dev_count":0,"refactors":[]}])"}},
     {},
     "missing field `name`"},
    {"dup_severity_in_other_case",
     {{"ranked_dups", R"([{"name":"n","files":[],"score":0,"prod_count":0,"dev_count":0,"canonical":"c",)"
                      R"("refactors":[],"severity":"Same_Package"}])"}},
     {},
     "unknown variant `Same_Package`, expected one of `cross_lang_expected`, `re_export_or_generic`, "
     "`same_package`, `cross_module`, `cross_crate`"},
    {"dup_location_without_file",
     {{"ranked_dups", R"([{"name":"n","files":[],"score":0,"prod_count":0,"dev_count":0,"canonical":"c",)"
                      R"("refactors":[],"locations":[{"line":3}]}])"}},
     {},
     "missing field `file`"},
    {"dup_score_fraction",
     {{"ranked_dups", R"([{"name":"n","files":[],"score":2.5,"prod_count":0,"dev_count":0,"canonical":"c",)"
                      R"("refactors":[]}])"}},
     {},
     "invalid type: floating point `2.5`"},
    {"dup_is_cross_lang_null",
     {{"ranked_dups", R"([{"name":"n","files":[],"score":0,"prod_count":0,"dev_count":0,"canonical":"c",)"
                      R"("refactors":[],"is_cross_lang":null}])"}},
     {},
     "invalid type: null, expected a boolean"},
    // Command coverage.
    {"gap_without_locations", {{"missing_handlers", R"([{"name":"c"}])"}}, {}, "missing field `locations`"},
    {"gap_twice_named", {{"missing_handlers", R"([{"name":"c","name":"d","locations":[]}])"}}, {},
     "duplicate field `name`"},
    {"gap_confidence_lower_case", {{"unused_handlers", R"([{"name":"c","locations":[],"confidence":"high"}])"}}, {},
     "unknown variant `high`, expected one of `Certain`, `High`, `Smell`"},
    {"location_pair_of_three", {{"missing_handlers", R"([{"name":"c","locations":[["f",1,2]]}])"}}, {},
     "trailing characters"},
    {"string_match_without_file_and_context",
     {{"missing_handlers", R"([{"name":"c","locations":[],"string_literal_matches":[{"line":1}]}])"}},
     {},
     "missing field `file`"},
    {"string_match_negative_line",
     {{"missing_handlers", R"([{"name":"c","locations":[],"string_literal_matches":[{"file":"f","line":-1,)"
                           R"("context":"x"}]}])"}},
     {},
     "invalid value: integer `-1`"},
    {"bridge_without_status", {{"command_bridges", R"([{"name":"c"}])"}}, {}, "missing field `status`"},
    {"handler_triple_of_two", {{"command_bridges", R"([{"name":"c","status":"ok","be_location":["f",1]}])"}}, {},
     "invalid length 2, expected a tuple of size 3"},
    // Graph and tree.
    {"graph_empty_object", {{"graph", "{}"}}, {}, "missing field `nodes`"},
    {"graph_without_main_component",
     {{"graph", R"({"nodes":[],"edges":[],"components":[]})"}},
     {},
     "missing field `main_component_id`"},
    {"graph_truncated_null",
     {{"graph", R"({"nodes":[],"edges":[],"components":[],"main_component_id":0,"truncated":null})"}},
     {},
     "invalid type: null, expected a boolean"},
    {"graph_node_x_null",
     {{"graph", R"({"nodes":[{"id":"a","label":"a","loc":0,"x":null,"y":1,"component":1,"degree":0,)"
                R"("detached":false}],"edges":[],"components":[],"main_component_id":1})"}},
     {},
     "invalid type: null, expected f32"},
    {"edge_of_two", {{"graph", graph_with_edges(R"([["a","a"]])")}}, {}, "invalid length 2, expected a tuple of size 3"},
    {"edge_of_four", {{"graph", graph_with_edges(R"([["a","a","i","x"]])")}}, {}, "trailing characters"},
    {"edge_as_object", {{"graph", graph_with_edges(R"([{"from":"a"}])")}}, {}, "expected a tuple of size 3"},
    {"graph_nodes_twice",
     {{"graph", R"({"nodes":[],"nodes":[],"edges":[],"components":[],"main_component_id":0})"}},
     {},
     "duplicate field `nodes`"},
    {"tree_children_null", {{"tree", R"([{"path":"a","loc":1,"children":null}])"}}, {}, "invalid type: null"},
    {"tree_only_children", {{"tree", R"([{"children":[]}])"}}, {}, "missing field `path`"},
    {"tree_loc_negative", {{"tree", R"([{"path":"a","loc":-1}])"}}, {}, "invalid value: integer `-1`"},
    // Advice.
    {"insight_without_message", {{"insights", R"([{"title":"t","severity":"s"}])"}}, {}, "missing field `message`"},
    {"task_priority_256",
     {{"priority_tasks", R"([{"priority":256,"kind":"k","target":"t","location":"l","why":"w","risk":"r",)"
                         R"("fix_hint":"f","verify_cmd":"v"}])"}},
     {},
     "invalid value: integer `256`, expected u8"},
    {"task_priority_fraction",
     {{"priority_tasks", R"([{"priority":7.0,"kind":"k","target":"t","location":"l","why":"w","risk":"r",)"
                         R"("fix_hint":"f","verify_cmd":"v"}])"}},
     {},
     "invalid type: floating point `7.0`, expected u8"},
    {"hub_loc_null",
     {{"hub_files", R"([{"path":"p","loc":null,"imports_count":0,"exports_count":0,"importers_count":0,)"
                    R"("commands_count":0,"slice_cmd":"s"}])"}},
     {},
     "invalid type: null"},
    // Crowds.
    {"crowd_without_pattern_and_score", {{"crowds", R"([{"members":[]}])"}}, {}, "missing field `pattern`"},
    {"crowd_issues_null", {{"crowds", R"([{"pattern":"p","score":1,"members":[],"issues":null}])"}}, {},
     "invalid type: null, expected a sequence"},
    {"crowd_score_as_text", {{"crowds", R"([{"pattern":"p","score":"7","members":[]}])"}}, {},
     "invalid type: string \"7\", expected f32"},
    {"member_under_file_path",
     {{"crowds", crowd_with_member(R"({"file_path":"f","importer_count":0,"match_reason":{"type":"name_match",)"
                                   R"("matched":"p"}})")}},
     {},
     "missing field `file`"},
    {"member_importer_count_fraction",
     {{"crowds", crowd_with_member(R"({"file":"f","importer_count":2.5,"match_reason":{"type":"name_match",)"
                                   R"("matched":"p"}})")}},
     {},
     "invalid type: floating point `2.5`"},
    {"similarity_pair_of_three",
     {{"crowds", crowd_with_member(R"({"file":"f","importer_count":0,"similarity_scores":[["g",0.5,1]],)"
                                   R"("match_reason":{"type":"name_match","matched":"p"}})")}},
     {},
     "trailing characters"},
    {"issue_named_by_variant_name", {{"crowds", crowd_with_issue(R"({"type":"NameCollision","files":[]})")}}, {},
     "unknown variant `NameCollision`, expected one of `name_collision`, `usage_asymmetry`, `export_overlap`, "
     "`fragmentation`"},
    {"issue_without_type", {{"crowds", crowd_with_issue(R"({"files":[]})")}}, {}, "missing field `type`"},
    {"issue_type_twice", {{"crowds", crowd_with_issue(R"({"type":"fragmentation","type":"fragmentation"})")}}, {},
     "duplicate field `type`"},
    {"issue_type_not_text", {{"crowds", crowd_with_issue(R"({"type":3})")}}, {},
     "invalid type: integer `3`, expected variant identifier"},
    {"issue_not_an_object", {{"crowds", crowd_with_issue(R"("fragmentation")")}}, {},
     "expected internally tagged enum CrowdIssue"},
    {"export_overlap_without_files", {{"crowds", crowd_with_issue(R"({"type":"export_overlap","overlap":[]})")}}, {},
     "missing field `files`"},
    // Dead exports and twins.
    {"dead_export_without_confidence", {{"dead_exports", R"([{"file":"f","symbol":"s","reason":"r"}])"}}, {},
     "missing field `confidence`"},
    {"dead_export_is_test_null",
     {{"dead_exports", R"([{"file":"f","symbol":"s","confidence":"c","reason":"r","is_test":null}])"}},
     {},
     "invalid type: null, expected a boolean"},
    {"parrot_line_null",
     {{"twins", R"({"dead_parrots":[{"name":"p","file_path":"f","line":null,"kind":"k"}],"exact_twins":[],)" +
                    std::string(kBarrels) + "}"}},
     {},
     "invalid type: null"},
    {"twin_named_by_symbol",
     {{"twins", R"({"dead_parrots":[],"exact_twins":[{"symbol":"t","locations":[]}],)" + std::string(kBarrels) +
                    "}"}},
     {},
     "missing field `name`"},
    {"twin_location_without_canonical_flag",
     {{"twins", R"({"dead_parrots":[],"exact_twins":[{"name":"t","locations":[{"file_path":"f","line":1,)"
                R"("kind":"k","import_count":0}]}],)" +
                    std::string(kBarrels) + "}"}},
     {},
     "missing field `is_canonical`"},
    {"twins_without_barrels", {{"twins", R"({"dead_parrots":[],"exact_twins":[]})"}}, {},
     "missing field `barrel_chaos`"},
    {"chain_null",
     {{"twins", R"({"dead_parrots":[],"exact_twins":[],"barrel_chaos":{"missing_barrels":[],)"
                R"("deep_chains":[{"symbol":"s","chain":null,"depth":1}],"inconsistent_paths":[]}})"}},
     {},
     "invalid type: null, expected a sequence"},
    {"alternative_path_of_three",
     {{"twins", R"({"dead_parrots":[],"exact_twins":[],"barrel_chaos":{"missing_barrels":[],"deep_chains":[],)"
                R"("inconsistent_paths":[{"symbol":"s","canonical_path":"c","alternative_paths":[["a",1,2]]}]}})"}},
     {},
     "trailing characters"},
    // Coverage gaps.
    {"gap_severity_capitalised",
     {{"coverage_gaps", R"([{"kind":"event_without_test","target":"t","location":"l","severity":"High",)"
                        R"("recommendation":"r"}])"}},
     {},
     "unknown variant `High`, expected one of `critical`, `high`, `medium`, `low`"},
    {"coverage_gap_without_location",
     {{"coverage_gaps", R"([{"kind":"event_without_test","target":"t","severity":"high","recommendation":"r"}])"}},
     {},
     "missing field `location`"},
    // Refactor plan.
    {"plan_empty_object", {{"refactor_plan", "{}"}}, {}, "missing field `target`"},
    {"plan_phases_null", {{"refactor_plan", R"({"target":"t","phases":null})"}}, {}, "invalid type: null"},
    {"plan_stats_null", {{"refactor_plan", R"({"target":"t","stats":null})"}}, {}, "invalid type: null"},
    {"plan_target_twice", {{"refactor_plan", R"({"target":"t","target":"u"})"}}, {}, "duplicate field `target`"},
    {"phase_without_risk", {{"refactor_plan", R"({"target":"t","phases":[{"name":"n","git_script":"g"}]})"}}, {},
     "missing field `risk`"},
    {"move_loc_exponent",
     {{"refactor_plan", R"({"target":"t","phases":[{"name":"n","risk":"low","git_script":"g","moves":[)"
                        R"({"source":"s","target":"t","current_layer":"c","target_layer":"u","risk":"r",)"
                        R"("loc":1e3,"direct_consumers":0,"reason":"r","verify_cmd":"v"}]}]})"}},
     {},
     "invalid type: floating point `1000.0`"},
    // Bundle distribution.
    {"dist_without_dead_exports",
     {{"dist", R"({"sourceMaps":0,"sourceExports":0,"bundledExports":0,"reduction":"0%","symbolLevel":false,)"
               R"("analysisLevel":"mixed","treeShakenExports":0,"treeShakenPct":0,"coveragePct":0})"}},
     {},
     "missing field `deadExports`"},
    {"dist_level_capitalised",
     {{"dist", R"({"sourceMaps":0,"sourceExports":0,"bundledExports":0,"deadExports":[],"reduction":"0%",)"
               R"("symbolLevel":false,"analysisLevel":"File","treeShakenExports":0,"treeShakenPct":0,)"
               R"("coveragePct":0})"}},
     {},
     "unknown variant `File`, expected one of `file`, `line`, `symbol`, `mixed`"},
    {"dist_src_dir_null",
     {{"dist", R"({"srcDir":null,"sourceMaps":0,"sourceExports":0,"bundledExports":0,"deadExports":[],)"
               R"("reduction":"0%","symbolLevel":false,"analysisLevel":"mixed","treeShakenExports":0,)"
               R"("treeShakenPct":0,"coveragePct":0})"}},
     {},
     "invalid type: null, expected a string"},
    {"file_impact_without_status",
     {{"dist", R"({"sourceMaps":0,"sourceExports":0,"bundledExports":0,"deadExports":[],"reduction":"0%",)"
               R"("symbolLevel":false,"analysisLevel":"mixed","treeShakenExports":0,"treeShakenPct":0,)"
               R"("coveragePct":0,"impactedFiles":[{"file":"f","sourceExports":1,"bundledExports":1,)"
               R"("treeShakenExports":0,"extra":1}]})"}},
     {},
     "missing field `status`"},
    // Context atlas.
    {"atlas_without_message",
     {{"context_atlas", R"({"atlas_dir":"a","manifest":"m","manifest_json":"j","recommended_start":"s"})"}},
     {},
     "missing field `message`"},
    {"atlas_card_without_why",
     {{"context_atlas", R"({"atlas_dir":"a","manifest":"m","manifest_json":"j","recommended_start":"s",)"
                        R"("message":"m","cards":[{"id":"i","title":"t","path":"p","lines":1}]})"}},
     {},
     "missing field `why`"},
};

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores; gtest rejects others.
INSTANTIATE_TEST_SUITE_P(Cases, ReportJsonRefusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// The sections copied straight across hold what their text reads back as,
// their crowds (left out of the copy) reading back as they stand but for the
// context type, and the copy gives up exactly where writing or reading that
// text fails.
TEST(ReportJson, CopyForTheViewsHoldsWhatTheRoundTripReads) {
    // The same nesting as the text version above, but built from the leaf outwards as real nodes:
    // each pass puts the node so far into a new parent. Level 61 is again the deepest that reads
    // back, so the copy has to count depth as the reader does, though it never parses any text.
    const auto tree_down_to = [](int level) {
        TreeNode node{"leaf", 0, {}};
        for (int depth = 0; depth < level; ++depth) node = TreeNode{"d", 0, {std::move(node)}};
        ReportSection section;
        section.tree = std::vector<TreeNode>{std::move(node)};
        return section;
    };
    // NaN is written as null and then refused by the reader, so the copy must give up on it
    // although copying a float cannot fail in itself.
    ReportSection not_finite;
    not_finite.graph = GraphData{{GraphNode{"a", "a", 0, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, false}},
                                 {}, {}, 0, false, 0, 0, std::nullopt};
    // Crowds are not part of what the copy returns, yet a bad value in them still has to make it
    // give up, because the text of the same sections would not read back.
    ReportSection not_finite_crowd = full_section();
    not_finite_crowd.crowds.front().score = std::numeric_limits<float>::infinity();
    ReportSection bad_crowd_member = full_section();
    // The byte FF cannot occur in UTF-8. It sits deep in the last member's scores, so the check
    // has to reach nested text and not just the top-level members.
    bad_crowd_member.crowds.front().members.back().similarity_scores.emplace_back("\xFF", 0.5F);
    ReportSection bad_root;
    bad_root.root = "r\xC0";
    // The label is never read by the views, but it is written, and invalid text makes the writing
    // fail. Checking just the members that are copied would miss this.
    ReportSection bad_chunk = full_section();
    bad_chunk.dist->chunks.front().label = "\xFF";  // a member the views skip
    // Floats at the edges of their range: 1e-45 rounds to the smallest one above zero,
    // 3.4028235e38 is the largest finite one, and negative zero must keep its sign. 0.1 and two
    // thirds have no exact binary form.
    ReportSection floats;
    floats.crowds = {findings::Crowd{"p",
                                     {findings::CrowdMember{"f", findings::match_reason::ImportSimilarity{0.1F},
                                                            0,
                                                            {{"a", 1e-45F}, {"b", -0.0F}, {"c", 3.4028235e38F}},
                                                            false}},
                                     2.0F / 3.0F,
                                     {},
                                     std::nullopt}};
    // reads_back is the outcome expected of the round trip and of the copy alike. In the cases
    // with a good section before the bad one, the single bad section must make the whole list
    // fail.
    const struct {
        const char* name;
        std::vector<ReportSection> sections;
        bool reads_back;
    } cases[] = {
        {"none", {}, true},
        {"nothing_optional", {ReportSection{}}, true},
        {"every_member_and_a_plain_one", {full_section(), ReportSection{}}, true},
        {"floats", {floats}, true},
        {"deepest_tree_the_reader_takes", {tree_down_to(61)}, true},
        {"tree_past_the_nesting_limit", {tree_down_to(62)}, false},
        {"non_finite_float", {not_finite}, false},
        {"non_finite_crowd_score", {not_finite_crowd}, false},
        {"invalid_utf8_crowd_member", {full_section(), bad_crowd_member}, false},
        {"invalid_utf8_root", {full_section(), bad_root}, false},
        {"invalid_utf8_in_a_skipped_member", {bad_chunk}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::vector<ReportSection>> read_back;
        // Either step may fail, the writing on invalid text or the reading on null or depth, and
        // both leave read_back empty. The copy is asked for the same yes or no, not for the
        // reason.
        if (auto text = serialize_report_sections(c.sections)) {
            if (auto sections = deserialize_report_sections_for_views(*text)) read_back = std::move(*sections);
        }
        // Checked against the table first, so that two paths that are wrong in the same way cannot
        // pass by agreeing with each other.
        ASSERT_EQ(read_back.has_value(), c.reads_back);
        std::optional<std::vector<ReportSection>> copied = copy_report_sections_for_views(c.sections);
        ASSERT_EQ(copied.has_value(), c.reads_back);
        // Both gave up as expected, so there is nothing left to compare.
        if (!copied) continue;
        // Puts the source's crowds into the copy, without their context types, so that the
        // sections can be compared as a whole. This also shows that crowds come back from the text
        // unchanged in all other respects.
        for (std::size_t i = 0; i < copied->size(); ++i) {
            EXPECT_TRUE((*copied)[i].crowds.empty());
            (*copied)[i].crowds = c.sections[i].crowds;
            for (findings::Crowd& crowd : (*copied)[i].crowds) crowd.context_type.reset();
        }
        // Also compares the number of sections, which the loop above takes from the copy alone.
        EXPECT_EQ(*copied, *read_back);
        // Needed beside the check above because 0.0 and -0.0 compare equal, while their texts
        // differ.
        EXPECT_EQ(write(*copied), write(*read_back)) << "floats equal by value but not by bits";
    }
}

TEST(ReportJson, TextOutsideTheListIsRefused) {
    // Empty input is an error and not an empty list; the column is 0 because no character was
    // read.
    EXPECT_EQ(read_error(""), "EOF while parsing a value at line 1 column 0");
    EXPECT_NE(read_error("{}").find("invalid type: map, expected a sequence"), std::string::npos);
    // A plain number in place of a section is named with the record that was expected, while a
    // bare object in place of the list fails one step earlier.
    EXPECT_NE(read_error("[1]").find("invalid type: integer `1`, expected struct ReportSection"), std::string::npos);
    EXPECT_NE(read_error("[] x").find("trailing characters"), std::string::npos);
}

TEST(ReportJson, UnknownKeysAndMemberOrderChangeNothing) {
    const ReportSection plain = read_one({});
    // The unknown value mixes objects, lists, null, a fraction, text and a flag, so skipping it
    // means stepping over a whole nested value and going on at the right place. "root2" checks
    // that a key is compared in full and not by its beginning.
    const ReportSection with_unknown =
        read_one({{"whatever", R"({"deep":[[{"x":null}],1.5,"s",true]})"}, {"root2", "null"}});
    EXPECT_EQ(plain, with_unknown);
    // The same values as the minimal section, with the keys in exactly the opposite order. It is
    // written out by hand because section_text() keeps its own order.
    const std::string reversed =
        R"([{"insights":[],"command_counts":[0,0],"unused_handlers":[],"unregistered_handlers":[],)"
        R"("missing_handlers":[],"analyze_limit":0,"dynamic":[],"cascades":[],"ranked_dups":[],)"
        R"("dynamic_imports_count":0,"reexport_files_count":0,"total_loc":10,"files_analyzed":3,"root":"r"}])";
    EXPECT_EQ(read(reversed), std::vector<ReportSection>{plain});
}

}  // namespace
}  // namespace corv::reports
