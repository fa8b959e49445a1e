// The report data of one root: when it is built, the directory tree, the
// command bridges, the copied lists and the health score.
#include <gtest/gtest.h>

#include "artifacts/analysis_document/analysis_builder.h"
#include "artifacts/analysis_document/report_tree.h"

namespace corv::analyzer {
namespace {

// Tests the directory tree on its own first, then the report section that build_analysis_json
// returns beside the document. The tree tests need only paths and line counts, so this builder
// sets nothing else. The report tests fill a root and inputs, run the full build and read the
// optional report, which is present only when the options ask for it.
snapshot::FileAnalysis file(std::string path, std::uint64_t loc) {
    snapshot::FileAnalysis record;
    record.path = std::move(path);
    record.loc = loc;
    return record;
}

std::vector<reports::TreeNode> tree_of(std::vector<snapshot::FileAnalysis> files, std::string_view root = "/repo") {
    return build_report_tree(files, root);
}

TEST(ReportTree, DirectoriesSumTheirChildren) {
    // src gets 10 + 5 = 15 lines, with the 5 coming up through lib. Files and directories are
    // sorted together by name, so a.ts comes before lib.
    const auto tree = tree_of({file("src/lib/b.ts", 5), file("src/a.ts", 10), file("Z.ts", 1)});
    ASSERT_EQ(tree.size(), 2U);
    EXPECT_EQ(tree[0].path, "Z.ts");  // upper case first
    EXPECT_TRUE(tree[0].children.empty());
    const reports::TreeNode& src = tree[1];
    EXPECT_EQ(src.path, "src");
    EXPECT_EQ(src.loc, 15U);
    ASSERT_EQ(src.children.size(), 2U);
    EXPECT_EQ(src.children[0].path, "a.ts");
    EXPECT_EQ(src.children[0].loc, 10U);
    EXPECT_EQ(src.children[1].path, "lib");
    EXPECT_EQ(src.children[1].loc, 5U);
    EXPECT_EQ(src.children[1].children.at(0).path, "b.ts");
}

TEST(ReportTree, PathsUnderTheRootAreRelativeOthersKeepTheirRoot) {
    // The first path loses the /repo prefix and starts at src. The second lies outside the root,
    // so its top node is "/", which also sorts first.
    const auto tree = tree_of({file("/repo/src/a.ts", 2), file("/elsewhere/b.ts", 3)});
    ASSERT_EQ(tree.size(), 2U);
    EXPECT_EQ(tree[0].path, "/");
    EXPECT_EQ(tree[0].loc, 3U);
    EXPECT_EQ(tree[1].path, "src");
    EXPECT_TRUE(tree_of({}).empty());
}

TEST(ReportTree, DeepPathsStopAtTheLastLevelWithTheirLines) {
    std::string deep;
    // 100 directories must stay deeper than kReportTreeMaxLevel, or the cut would never be
    // reached.
    for (int level = 0; level < 100; ++level) deep += "d/";
    const auto tree = tree_of({file(deep + "x.ts", 7), file(deep + "y.ts", 1)});
    const reports::TreeNode* node = &tree.at(0);
    std::size_t level = 0;
    // There is one child per level, so following the first one visits the whole chain. Both files
    // lie below the cut, and the last node carries their 7 + 1 = 8 lines without children.
    while (!node->children.empty()) {
        EXPECT_EQ(node->loc, 8U);
        node = &node->children.front();
        ++level;
    }
    EXPECT_EQ(level, kReportTreeMaxLevel);
    EXPECT_EQ(node->loc, 8U);
}

// Dead symbols are not skipped here, which is why the section test finds twins while the last
// test, which sets the skip, does not.
AnalysisOptions report_options() {
    AnalysisOptions options;
    options.output_mode = output::OutputFormat::Json;
    options.report_data = true;
    return options;
}

TEST(ReportData, OnlyWhenAsked) {
    AnalysisOptions options;
    options.skip_dead_symbols = true;
    const AnalysisInputs inputs;
    EXPECT_FALSE(build_analysis_json(0, RootScanResult{}, options, inputs).report);
    // A report path alone is enough to get the report data; report_data is still unset.
    options.html_report = "/tmp/report.html";
    EXPECT_TRUE(build_analysis_json(0, RootScanResult{}, options, inputs).report);
}

TEST(ReportData, SectionFromTheRoot) {
    RootScanResult root;
    root.root = "/repo";
    snapshot::FileAnalysis handler = file("src-tauri/src/main.rs", 20);
    snapshot::EventRef emit;
    emit.name = "saved";
    // The event is emitted from the file that also holds the save handler, which turns that
    // bridge's type into "invoke+emit".
    handler.event_emits.push_back(emit);
    root.files = {file("src/a.ts", 10), file("src/lib/b.ts", 5), handler};
    // Records come out by falling number of sources: x and z with three each keep their order, and
    // y with one moves to the end.
    root.dynamic_imports = {{"x.ts", {"a", "b", "c"}}, {"y.ts", {"a"}}, {"z.ts", {"a", "b", "c"}}};
    AnalysisInputs inputs;
    inputs.schema_version = "1.2.0";
    inputs.frontend_commands["open"] = {{"src/a.ts", 3, "invoke"}};
    inputs.frontend_commands["save"] = {{"src/a.ts", 4, "invoke"}};
    inputs.backend_commands["save"] = {{"src-tauri/src/main.rs", 8, "save"}};
    inputs.missing_handlers = {findings::CommandGap{.name = "open"}};
    // Only the branch is filled in, so the report must leave the commit empty rather than invent a
    // value.
    inputs.git.emplace();
    inputs.git->branch = "main";
    AnalysisOptions options = report_options();
    options.no_duplicates = true;
    const AnalysisJsonResult result = build_analysis_json(0, std::move(root), options, inputs);
    // Must come before the dereference below. The section is a reference into result, so result
    // has to outlive it.
    ASSERT_TRUE(result.report);
    const reports::ReportSection& section = *result.report;
    EXPECT_EQ(section.files_analyzed, 3U);
    EXPECT_EQ(section.total_loc, 35U);
    ASSERT_TRUE(section.tree);
    EXPECT_EQ(section.tree->at(0).path, "src");  // before src-tauri
    EXPECT_EQ(section.tree->at(0).loc, 15U);
    ASSERT_EQ(section.dynamic.size(), 3U);
    EXPECT_EQ(section.dynamic[0].first, "x.ts");
    EXPECT_EQ(section.dynamic[1].first, "z.ts");
    ASSERT_EQ(section.command_bridges.size(), 2U);
    const reports::CommandBridge& open = section.command_bridges[0];
    EXPECT_EQ(open.status, "missing_handler");
    EXPECT_FALSE(open.be_location);
    EXPECT_EQ(open.comm_type, "invoke");
    const reports::CommandBridge& save = section.command_bridges[1];
    EXPECT_EQ(save.comm_type, "invoke+emit");
    EXPECT_EQ(save.emits_events, std::vector<std::string>{"saved"});
    EXPECT_EQ(save.language, "rs");
    // Frontend names first, then backend names: open and save are called, only save has a handler.
    EXPECT_EQ(section.command_counts, (std::pair<std::uint64_t, std::uint64_t>{2, 1}));
    EXPECT_EQ(section.git_branch, "main");
    EXPECT_FALSE(section.git_commit);
    // Nothing in this test supplies this version, unlike the schema version below, so the literal
    // has to change along with the tool's own number.
    EXPECT_EQ(section.corvane_version, "0.12.4");
    EXPECT_EQ(section.schema_version, "1.2.0");
    EXPECT_TRUE(section.generated_at);
    EXPECT_FALSE(section.graph);  // no graph without the graph switch and a report path
    EXPECT_TRUE(section.twins);
    EXPECT_TRUE(section.health_score);
    EXPECT_FALSE(section.open_base);
    // The document still went out.
    EXPECT_EQ(result.documents.size(), 1U);
}

TEST(ReportData, SkippedDeadSymbolsLeaveNoTwins) {
    AnalysisOptions options = report_options();
    options.skip_dead_symbols = true;
    const AnalysisInputs inputs;
    const auto report = build_analysis_json(0, RootScanResult{}, options, inputs).report;
    ASSERT_TRUE(report);
    EXPECT_FALSE(report->twins);
    EXPECT_TRUE(report->dead_exports.empty());
    // An empty root has nothing to lower the score, so it stays at 100.
    EXPECT_EQ(report->health_score, 100);
}

}  // namespace
}  // namespace corv::analyzer
