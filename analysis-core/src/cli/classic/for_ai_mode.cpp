/*
 * Scans the roots once and passes the result through handler pairing, event pipelines, the
 * semantic passes and the per-root analysis, then joins everything in one agent report. The stages
 * share the scan result, and later ones move parts out of it. The order therefore matters: files
 * and edges are copied out, and the command lists read, before those moves. The output format is
 * looked at only after the report is built.
 */
#include "cli/classic/for_ai_mode.h"

#include <filesystem>
#include <system_error>

#include "artifacts/agent_report/agent_json.h"
#include "artifacts/agent_report/for_ai_report.h"
#include "artifacts/analysis_artifacts.h"
#include "artifacts/analysis_document/analysis_builder.h"
#include "artifacts/handler_coverage.h"
#include "cli/classic/analysis_utilities.h"
#include "cli/scan_config_from_options.h"
#include "common/json/writer.h"
#include "common/paths/paths.h"
#include "discover/name_presets.h"
#include "findings/pipelines/event_pipelines.h"
#include "passes/later_passes.h"
#include "platform/stdio.h"
#include "scan/parallel_roots.h"
#include "scan/scan_context.h"
#include "snapshot/json_writer.h"
#include "snapshot/new_snapshot.h"
#include "support/fs_utils.h"

namespace corv::cli {

namespace fs = std::filesystem;
namespace findings = analyzer::findings;

namespace {

// Roots passed by the caller replace whatever the options put in the configuration. An extension
// set that came from the options is kept; only when there is none do the code extensions fill in.
analyzer::ScanContext for_ai_scan_context(const std::vector<std::string>& roots, const CliOptions& options) {
    analyzer::ScanConfig config = scan_config_from_options(options);
    config.roots = roots;
    if (!config.extensions) {
        const analyzer::NameSet code = analyzer::code_extension_set();
        config.extensions = std::set<std::string>(code.begin(), code.end());
    }
    return analyzer::build_scan_context(roots, std::move(config), nullptr);
}

// Starts from the shared document limits, then fixes JSON output, report data and the graph
// whatever the options ask for. Only the two library flags are carried over, into the dead export
// filter.
analyzer::AnalysisOptions section_options(const CliOptions& options) {
    analyzer::AnalysisOptions section = document_limits(options);
    section.output_mode = output::OutputFormat::Json;
    section.report_data = true;
    section.graph = true;
    section.dead_filter.library_mode = options.library_mode;
    section.dead_filter.python_library = options.python_library;
    return section;
}

// Each failure is written to stderr and ends the save, but is not returned. The caller goes on to
// print the same report on stdout, so an unwritable directory costs the file and not the answer.
void save_bundle(const fs::path& path, const analyzer::ForAiReport& report) {
    const std::string shown = paths::from_native(path);
    std::error_code error;
    // The error code is tested and not the return value, because create_directories also returns
    // false when the directory already exists.
    fs::create_directories(path.parent_path(), error);
    if (error) {
        platform::write_stderr("[corv][agent] Failed to create " + paths::from_native(path.parent_path()) + ": " +
                               render_display(Error::from_errno(error.value())) + "\n");
        return;
    }
    Result<std::string> text = analyzer::for_ai_report_to_json(report);
    if (!text) {
        platform::write_stderr("[corv][agent] Failed to serialize agent bundle: " + render_display(text.error()) +
                               "\n");
        return;
    }
    if (Result<void> written = fs_utils::write_file_atomic(path, *text); !written) {
        platform::write_stderr("[corv][agent] Failed to write " + shown + ": " + render_display(written.error()) +
                               "\n");
        return;
    }
    platform::write_stderr("[corv][agent] Bundle saved to " + shown + "\n");
}

// Each win is written into its own string and printed only once it is complete. A win that fails
// to serialize is skipped with a warning, leaves no half line on stdout, and the next ones still
// follow.
void print_quick_wins(const analyzer::ForAiReport& report) {
    for (const analyzer::QuickWin& win : report.quick_wins) {
        std::string line;
        json::Writer writer(line, json::Style::compact);
        if (Result<void> written = snapshot::write_json(win, writer); !written) {
            platform::write_stderr("[corvane][warn] could not serialize quick win: " + render_display(written.error()) +
                                   "\n");
            continue;
        }
        platform::write_stdout(line + "\n");
    }
}

}  // namespace

Result<void> run_for_ai_mode(const std::vector<std::string>& roots, const CliOptions& options) {
    analyzer::ScanContext context = for_ai_scan_context(roots, options);
    Result<analyzer::ScanResults> scanned = analyzer::scan_roots_parallel(context);
    if (!scanned) return scanned.take_error();
    analyzer::ScanResults& scan = *scanned;

    // The files are copied because each scan context is handed over whole to build_analysis_json
    // further down and still needs its own list.
    std::vector<snapshot::FileAnalysis> files;
    for (const analyzer::RootScanResult& root : scan.contexts)
        files.insert(files.end(), root.files.begin(), root.files.end());
    analyzer::HandlerCoverage coverage = analyzer::pair_run_handlers(
        files, scan.frontend_commands, scan.backend_commands, context.focus, context.exclude_report);
    // This mode's pipeline view knows no command payloads.
    findings::PipelineSummary pipelines = findings::analyze_event_pipelines(
        files, context.focus, context.exclude_report, scan.frontend_commands, scan.backend_commands, {}, {});

    snapshot::Snapshot snapshot = snapshot::new_snapshot_metadata(roots);
    // The snapshot gets its own copy, since the flat list is passed to the report builder as well.
    snapshot.files = files;
    for (const analyzer::RootScanResult& root : scan.contexts) {
        snapshot.edges.insert(snapshot.edges.end(), root.edges.begin(), root.edges.end());
    }
    // The first root serves as the workspace for the semantic passes, while the full list of roots
    // goes along as the last argument.
    const fs::path workspace = roots.empty() ? fs::path(".") : fs::path(roots.front());
    snapshot.semantic_facts =
        analyzer::run_semantic_passes(snapshot.files, workspace, std::vector<fs::path>(roots.begin(), roots.end()));

    // From here on the command lists, the coverage and the pipeline document are moved from.
    // Handler pairing and the pipeline analysis read the command lists, so they have to stay above
    // this point.
    const analyzer::AnalysisInputs inputs{
        .frontend_commands = std::move(scan.frontend_commands),
        .backend_commands = std::move(scan.backend_commands),
        .missing_handlers = std::move(coverage.missing),
        .unregistered_handlers = std::move(coverage.unregistered),
        .unused_handlers = std::move(coverage.unused),
        .pipeline = std::move(pipelines.document),
        .schema_name = std::string(kAnalysisSchemaName),
        .schema_version = std::string(kAnalysisSchemaVersion),
        .git = git_info_for_current_dir(),
    };
    const analyzer::AnalysisOptions settings = section_options(options);
    std::vector<reports::ReportSection> sections;
    // Each context is given up to its build, so code after this loop must not read the files or
    // edges in scan.contexts. The sections can be fewer than the roots, because a result without a
    // report adds none.
    for (std::size_t index = 0; index < scan.contexts.size(); ++index) {
        analyzer::AnalysisJsonResult built =
            analyzer::build_analysis_json(index, std::move(scan.contexts[index]), settings, inputs);
        if (built.report) sections.push_back(std::move(*built.report));
    }
    const std::string label = roots.empty() ? std::string(".") : roots.front();
    const analyzer::ForAiReport report = analyzer::build_for_ai_report(label, sections, files, snapshot);

    // Returns before the bundle is saved or the full report is serialized, so this form leaves no
    // agent.json.
    if (options.output == output::OutputFormat::Jsonl) {
        print_quick_wins(report);
        return success();
    }
    // With several roots the bundle goes to the artifact directory of the first one only: for
    // roots a and b that is the directory of a. Without roots nothing is saved, yet the report is
    // still printed.
    if (options.output == output::OutputFormat::Json && !roots.empty()) {
        save_bundle(analyzer::artifact_dir_for_root(roots.front()) / "agent.json", report);
    }
    Result<std::string> text = analyzer::for_ai_report_to_json(report);
    if (!text) throw std::runtime_error("serialize for-ai report");
    platform::write_stdout(*text + "\n");
    return success();
}

}  // namespace corv::cli
