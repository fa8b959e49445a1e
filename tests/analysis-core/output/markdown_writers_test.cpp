// Every Markdown document this program writes keeps a hostile name as code:
// a name holding a backtick, a pipe, raw HTML and a line break leaves each
// table row with its header's cells and renders no tag (the env-truth
// report's case stands beside its other tests).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cli/commands/audit_findings.h"
#include "cli/commands/audit_markdown.h"
#include "findings/context/context_pack_markdown.h"
#include "findings/context/context_pill_markdown.h"
#include "findings/prism/prism_score.h"
#include "findings/refactor_plan/plan_markdown.h"
#include "tests/support/markdown_shape.h"

namespace corv::analyzer::findings {
namespace {

// One hostile name is put into the input of six Markdown writers, and each whole document is then
// checked for its table shape and for raw HTML. Small builders fill a context pack, a pill, audit
// findings, a refactor plan and a score report. The single test runs them through one table of
// parameterless render functions. A writer is covered only for the fields its builder fills, so a
// new text field needs the name added there.
const std::string kName = "a`b|<img src=x>\n.ts";

// Each list filled here gets one entry, so its section has a row to check. In imports_used the
// name stands beside a plain "b", which also tests a cell built from several values.
std::string context_pack() {
    ContextPack pack = new_context_pack({.branch = kName});
    pack.structural.files.push_back({.path = kName, .language = "ts", .loc = 3});
    pack.structural.symbols.push_back({.name = kName, .kind = "const", .export_type = "named", .file = kName});
    pack.structural.imports.push_back({.file = kName, .source = kName});
    pack.structural.consumers.push_back({.file = kName, .imports_used = {kName, "b"}});
    pack.structural.entrypoints.push_back({.path = kName});
    pack.runtime.dispatch_edges.push_back({.from_file = kName, .from_line = 1, .handler_symbol = kName});
    pack.runtime.framework_hints.push_back({.kind = "route", .symbol = kName, .file = kName});
    pack.risk.hotspots.push_back({.file = kName, .importers = 2});
    pack.action.likely_tests.push_back(kName);
    pack.memory.entries.push_back({.kind = kName, .text = kName, .agent = kName, .date = kName});
    return render_context_pack_markdown(pack);
}

// Here the branch comes from the activity, not from the pack, which starts with default options.
std::string context_pill() {
    ContextPack pack = new_context_pack({});
    pack.risk.hotspots.push_back({.file = kName, .importers = 2});
    pack.memory.entries.push_back({.kind = "intent", .text = kName, .agent = kName, .date = kName});
    RepoActivity activity;
    activity.branch = kName;
    activity.focus = kName;
    activity.recent_files = {kName};
    return render_context_pill_markdown({.project_name = kName,
                                         .generated_at = "2026-12-18T12:00:00Z",
                                         .pack = pack,
                                         .activity = activity,
                                         .memory_overlay = MemoryOverlayStatus::RowsPresent});
}

// Both audit writers take their input from here, each through its own call, so neither sees
// changes made by the other.
cli::AuditFindings audit_findings() {
    cli::AuditFindings found;
    CycleClassification cycle;
    cycle.nodes = {kName, "b.ts"};
    cycle.compilability = Compilability::Breaking;
    found.structure.cycles = {cycle};
    // Three exports of high confidence and one of medium let both levels reach the writers.
    for (const char* confidence : {"high", "high", "high", "medium"}) {
        DeadExport dead;
        dead.file = kName;
        dead.symbol = kName;
        dead.line = 1;
        dead.confidence = confidence;
        found.structure.dead.push_back(dead);
    }
    // A twin needs the name in three places: its own name and the file path of both locations.
    ExactTwin twin;
    twin.name = kName;
    twin.locations.resize(2);
    twin.locations[0].file_path = kName;
    twin.locations[1].file_path = kName;
    found.structure.twins = {twin};
    found.orphans = {{kName, 4}};
    return found;
}

std::string refactor_plan() {
    RefactorPlan plan;
    plan.target = kName;
    // The same move goes into the plan's move list and into its phase, so the name reaches the
    // writer by both routes.
    const RefactorMove move{.source = "src/" + kName, .target = "src/ui/" + kName, .reason = "Misplaced file"};
    plan.moves = {move};
    plan.phases = {{.name = "Phase 1", .moves = {move}, .git_script = "git mv x y"}};
    plan.cyclic_groups = {{kName}};
    // The shim's code carries the name as well, so a backtick and a line break also occur inside
    // generated source, not just in paths.
    plan.shims = {{.old_path = kName, .importer_count = 3, .code = "export * from './" + kName + "';"}};
    return render_refactor_plan_markdown(plan);
}

std::string prism() {
    PrismReport report;
    report.project_root = kName;
    PrismTaskSummary summary;
    summary.task = kName;
    summary.top_files = {kName};
    report.task_summaries.push_back(summary);
    return render_prism_score_markdown(report);
}

// Failures are recorded without stopping, so one run reports every bad row and line of all six
// writers, each with its whole document.
TEST(MarkdownWriters, AHostileNameKeepsEveryTableRowAndRendersNoTag) {
    const struct {
        const char* writer;
        std::function<std::string()> render;
    } writers[] = {
        {"context pack", context_pack},
        {"context pill", context_pill},
        {"audit report", [] { return cli::render_audit_report(audit_findings(), std::nullopt, 50); }},
        {"audit todos", [] { return cli::render_audit_todos(audit_findings(), std::nullopt, "2026-01-02"); }},
        {"refactor plan", refactor_plan},
        {"prism score", prism},
    };
    for (const auto& w : writers) {
        const std::string markdown = w.render();
        // Without this check a writer that dropped the name would pass the other two. Only the
        // start of the name is searched for, because the pipe and the line break after it may be
        // written as escapes.
        EXPECT_NE(markdown.find("a`b"), std::string::npos) << w.writer << ": the name is not shown\n" << markdown;
        for (const std::string& row : testing::misshapen_table_rows(markdown)) {
            ADD_FAILURE() << w.writer << ": row with the wrong number of cells: " << row << "\n" << markdown;
        }
        for (const std::string& line : testing::lines_with_raw_html(markdown)) {
            ADD_FAILURE() << w.writer << ": raw HTML: " << line << "\n" << markdown;
        }
    }
}

}  // namespace
}  // namespace corv::analyzer::findings
