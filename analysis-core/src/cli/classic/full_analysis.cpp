// The last section of the classic analysis mode: handler pairing and event
// pipelines, then either a SARIF log and nothing else, or the per-root
// analysis documents, the JSON output, the HTML report (with the optional
// wait for the open server), the CI gates and the summary line.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "artifacts/analysis_document/analysis_builder.h"
#include "artifacts/analysis_document/analysis_document.h"
#include "artifacts/findings_sources.h"
#include "artifacts/handler_coverage.h"
#include "artifacts/report_step.h"
#include "cli/classic/analysis_run.h"
#include "cli/classic/analysis_utilities.h"
#include "common/json/writer.h"
#include "common/paths/paths.h"
#include "findings/cycles/cycles.h"
#include "findings/pipelines/event_pipelines.h"
#include "findings/sarif/sarif_report.h"
#include "open_server/browser_open.h"
#include "output/duration_text.h"
#include "platform/stdio.h"
#include "snapshot/project_root.h"
#include "support/fs_utils.h"

namespace corv::cli {

namespace fs = std::filesystem;
namespace findings = analyzer::findings;

namespace {

// How many missing handlers the gate message asks to have named; the rest are given as a number.
constexpr std::size_t kGapsShown = 3;

// Gathers the findings for the log from the run itself: duplicates from the scan contexts, dead
// exports through the run's own filter, and cycles from the import edges. Only the strict cycles
// and their classes go into the log.
Result<void> print_sarif_log(const ClassicRun& run, const analyzer::HandlerCoverage& pairing,
                             const nlohmann::json& pipeline) {
    const findings::FindingsSources sources = analyzer::findings_sources(run.scan.contexts);
    const std::vector<findings::DeadExport> dead = run_dead_exports(run);
    const findings::ImportCycles cycles = findings::find_import_cycles(run.edges);
    const std::vector<findings::Compilability> cycle_classes =
        findings::classes_of(findings::classify_cycles(cycles, run.edges).strict);
    // Only the edges are filled in, so the log can take no files from this snapshot. The inputs
    // hold plain pointers to it and to the pipeline document, so both must live until
    // sarif_to_text returns.
    snapshot::Snapshot edges_only;
    edges_only.edges = run.edges;
    const findings::SarifInputs inputs{
        .duplicates = sources.duplicates,
        .missing_handlers = pairing.missing,
        .unused_handlers = pairing.unused,
        .dead_exports = dead,
        .cycles = cycles.strict,
        .pipeline_summary = &pipeline,
        .snapshot = &edges_only,
        .cycle_classes = cycle_classes,
    };
    // The JSON library reports failures by throwing. Catching here turns them into the Result that
    // the callers check.
    try {
        platform::write_stdout(findings::sarif_to_text(inputs));
    } catch (const nlohmann::json::exception& error) {
        return Error::custom(ErrorKind::Other, std::string("Failed to serialize SARIF: ") + error.what());
    }
    return success();
}

// Combines the shared limits with the state of this run. The dead export filter comes from the run
// and not from the options, and the server address is set only when a server was started.
analyzer::AnalysisOptions document_options(const ClassicRun& run) {
    const CliOptions& options = run.options;
    analyzer::AnalysisOptions document = document_limits(options);
    document.ai_payload = options.ai_mode;
    document.dead_filter = run.dead_filter;
    // Every report page carries its graph.
    document.graph = options.graph || run.report_path.has_value();
    document.html_report = run.report_path;
    document.serve = options.serve;
    if (run.server) document.open_server_base = run.server->base_url;
    return document;
}

// A single document is printed as a bare object, so readers of a one-document run need not unwrap
// an array. Other counts give an array: two documents give two elements, and none gives an empty
// array.
std::string documents_text(const std::vector<analyzer::AnalysisDocument>& documents) {
    if (documents.size() == 1) return analyzer::analysis_document_text(documents.front(), json::Style::pretty);
    std::string text;
    json::Writer writer(text, json::Style::pretty);
    writer.begin_array();
    for (const analyzer::AnalysisDocument& document : documents) analyzer::write_analysis_document(writer, document);
    writer.end_array();
    return text;
}

// Checks come before writes: a directory as target is refused before a parent directory is created
// or an overwrite is announced.
Result<void> write_json_out(const std::string& target, const std::string& text, bool verbose) {
    const fs::path path = paths::to_native(target);
    std::error_code error;
    // With an error code this call does not throw, and a target that does not exist yet simply
    // counts as no directory.
    if (fs::is_directory(path, error)) {
        return Error::custom(ErrorKind::Other, "--json-out points to a directory: " + target);
    }
    // A bare name such as out.json has no parent path, so there is nothing to create.
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), error);
        if (error) return Error::from_errno(error.value());
    }
    // symlink_status looks at the link itself, so a link whose target is gone also brings the
    // warning. The warning does not stop the write.
    if (fs::exists(fs::symlink_status(path, error))) {
        platform::write_stderr("[corvane][warn] JSON output will overwrite existing file: " + target + "\n");
    }
    if (Result<void> written = fs_utils::write_file_atomic(path, text); !written) {
        return json_write_error(target, written.error());
    }
    platform::write_stderr((verbose ? "[corvane][debug] wrote JSON to " : "[corvane] JSON written to ") + target +
                           "\n");
    return success();
}

// Reads standard input byte by byte up to a newline. End of input or a read error also ends the
// wait, so a run with its input closed or redirected from an empty file does not hang here.
void wait_for_enter() {
    platform::write_stderr("[corvane] --serve: Press Enter (Ctrl+C to interrupt) to stop the server\n");
    char c = 0;
    while (true) {
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        // A signal can interrupt the read without any input having ended, so the read is tried
        // again. errno means something only after a negative result, hence the order of the two
        // tests.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || c == '\n') return;
    }
}

// Looks up a count below the "events" object. A missing object, a missing member or a value of
// another type reads as 0, which the gates take as nothing found. The count has to be stored as an
// unsigned number; one stored as a signed integer reads as 0 too.
std::uint64_t unsigned_member(const nlohmann::json& pipeline, std::string_view name) {
    const auto events = pipeline.find("events");
    if (events == pipeline.end() || !events->is_object()) return 0;
    const auto member = events->find(name);
    return member != events->end() && member->is_number_unsigned() ? member->get<std::uint64_t>() : 0;
}

// Checks each gate that is switched on and collects the messages instead of stopping at the first,
// so one run tells everything that has to be put right. An empty list means that the gates passed.
std::vector<std::string> gate_failures(const ClassicRun& run, const analyzer::HandlerCoverage& pairing,
                                       const nlohmann::json& pipeline) {
    const CliOptions& options = run.options;
    std::vector<std::string> failures;
    if (options.fail_on_missing_handlers && !pairing.missing.empty()) {
        const std::vector<std::string> shown = summarize_command_gaps(pairing.missing, kGapsShown);
        std::string text = fmt::format("{} missing handler(s): {}", pairing.missing.size(), fmt::join(shown, ", "));
        // With 5 missing handlers the text ends in "(+2 more)"; with 3 or fewer there is no such
        // ending.
        if (pairing.missing.size() > kGapsShown)
            text += fmt::format(" (+{} more)", pairing.missing.size() - kGapsShown);
        failures.push_back(std::move(text));
    }
    // One option covers two counts, and each adds its own message when it is above zero.
    if (options.fail_on_ghost_events) {
        if (const std::uint64_t ghosts = unsigned_member(pipeline, "ghostCount"); ghosts > 0) {
            failures.push_back(fmt::format("{} ghost event(s) (emitted but no listener)", ghosts));
        }
        if (const std::uint64_t orphans = unsigned_member(pipeline, "orphanCount"); orphans > 0) {
            failures.push_back(fmt::format("{} orphan listener(s) (no emitter)", orphans));
        }
    }
    if (options.fail_on_races) {
        // The races sit at the top level of the pipeline document, not below "events" like the two
        // counts above.
        const auto races = pipeline.find("races");
        if (races != pipeline.end() && races->is_array() && !races->empty()) {
            failures.push_back(fmt::format("{} potential race(s) detected", races->size()));
        }
    }
    // The dead exports are computed only when a limit is set. The limit itself is allowed: with
    // 10, a count of 10 passes and 11 fails, and a limit of 0 fails on the first one.
    if (options.max_dead) {
        const std::size_t count = run_dead_exports(run).size();
        if (count > *options.max_dead) {
            failures.push_back(
                fmt::format("{} dead export(s) exceed threshold of {} (--max-dead)", count, *options.max_dead));
        }
    }
    // Counts strict cycles only, and the limit itself passes here as well.
    if (options.max_cycles) {
        const std::size_t count = findings::find_import_cycles(run.edges).strict.size();
        if (count > *options.max_cycles) {
            failures.push_back(
                fmt::format("{} circular import(s) exceed threshold of {} (--max-cycles)", count, *options.max_cycles));
        }
    }
    return failures;
}

// The set removes repeated languages and sorts them, which keeps the list stable between runs. A
// file without a language adds no name but still counts in the number of files.
std::string summary_line(const ClassicRun& run, const analyzer::HandlerCoverage& pairing) {
    std::set<std::string> languages;
    for (const snapshot::FileAnalysis& file : run.files) {
        if (!file.language.empty()) languages.insert(file.language);
    }
    return fmt::format(
        "[corvane] Summary: files {}, missing handlers {}, unused handlers {}, languages [{}], elapsed {}\n",
        run.files.size(), pairing.missing.size(), pairing.unused.size(), fmt::join(languages, ","),
        output::duration_text(std::chrono::steady_clock::now() - run.started));
}

}  // namespace

// Pairing and pipelines are computed once and then shared by the documents, the gates and the
// summary. Outputs come before the gates, so a run that fails a gate has already printed its
// documents and written its report.
Result<void> run_full_analysis(ClassicRun& run) {
    const CliOptions& options = run.options;
    const analyzer::HandlerCoverage pairing = analyzer::pair_run_handlers(
        run.files, run.scan.frontend_commands, run.scan.backend_commands, run.focus, run.exclude);
    const findings::PipelineSummary pipelines = findings::analyze_event_pipelines(
        run.files, run.focus, run.exclude, run.scan.frontend_commands, run.scan.backend_commands,
        run.scan.frontend_payloads, run.scan.backend_payloads);
    // Returns ahead of the gates, so the fail-on options and the limits have no effect on a SARIF
    // run.
    if (options.sarif) return print_sarif_log(run, pairing, pipelines.document);

    // These lists are copied and not moved, because the gates and the summary still read the
    // pairing and the pipelines afterwards.
    const analyzer::AnalysisInputs inputs{
        .frontend_commands = run.scan.frontend_commands,
        .backend_commands = run.scan.backend_commands,
        .missing_handlers = pairing.missing,
        .unregistered_handlers = pairing.unregistered,
        .unused_handlers = pairing.unused,
        .pipeline = pipelines.document,
        .schema_name = std::string(kAnalysisSchemaName),
        .schema_version = std::string(kAnalysisSchemaVersion),
        .git = git_info_for_current_dir(),
    };
    const analyzer::AnalysisOptions document_settings = document_options(run);
    std::vector<analyzer::AnalysisDocument> documents;
    std::vector<reports::ReportSection> sections;
    for (std::size_t index = 0; index < run.scan.contexts.size(); ++index) {
        analyzer::AnalysisJsonResult built =
            analyzer::build_analysis_json(index, run.scan.contexts[index], document_settings, inputs);
        for (analyzer::AnalysisDocument& document : built.documents) documents.push_back(std::move(document));
        if (built.report) sections.push_back(std::move(*built.report));
        // Other formats are printed root by root as they are built. JSON has to wait until the
        // loop ends, since the documents of all roots form one value.
        if (options.output != output::OutputFormat::Json) platform::write_stdout(built.output);
    }

    if (options.output == output::OutputFormat::Json) {
        const std::string text = documents_text(documents);
        // A target file replaces stdout for the JSON text; it does not add to it. The option is
        // looked at only in the JSON format.
        if (options.json_out) {
            if (Result<void> written = write_json_out(*options.json_out, text, options.verbose); !written) {
                return written;
            }
        } else {
            platform::write_stdout(text + "\n");
        }
    }

    // A report that cannot be written ends the run here, before the browser is opened and before
    // the gates are checked.
    if (run.report_path) {
        const fs::path project_root =
            snapshot::pick_project_root(std::vector<fs::path>(run.roots.begin(), run.roots.end()), false);
        if (Result<void> report =
                analyzer::generate_html_report(*run.report_path, sections, options.verbose, project_root);
            !report) {
            return report;
        }
        open_server::open_report_in_browser(*run.report_path);
    }
    // The wait needs a server that really started. It comes before the gates, so a gate failure
    // shows up only after the wait has ended.
    if (options.serve && !options.serve_once && run.server) wait_for_enter();

    const std::vector<std::string> failures = gate_failures(run, pairing, pipelines.document);
    if (!failures.empty()) {
        const std::string joined = fmt::format("{}", fmt::join(failures, "; "));
        platform::write_stderr("[corvane][fail] " + joined + "\n");
        return Error::custom(ErrorKind::Other, "Pipeline check failed: " + joined);
    }
    // Reached only when the gates pass, so a failed run prints no summary.
    if (options.output == output::OutputFormat::Human) platform::write_stderr(summary_line(run, pairing));
    return success();
}

}  // namespace corv::cli
