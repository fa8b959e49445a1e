/*
 * Takes one classic analysis from the checked roots to the output of a single section. Scan
 * results come from the stored snapshot or from a fresh parallel scan, and the files and edges of
 * every root are then flattened into the ClassicRun that the sections read. The order matters: the
 * report path is set before the server starts, and the flattened lists are filled before artifacts
 * are written or a section runs. A snapshot that does not load, artifacts that cannot be written
 * or a server that does not start leave the run going, while a failed fresh scan ends it.
 */
#include "cli/classic/analyze_imports_mode.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

#include "artifacts/analysis_artifacts.h"
#include "artifacts/findings_sources.h"
#include "cli/classic/analysis_run.h"
#include "cli/classic/query_sections.h"
#include "cli/scan_config_from_options.h"
#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "discover/glob_list.h"
#include "discover/name_presets.h"
#include "findings/cycles/cycles.h"
#include "findings/cycles/cycles_printer.h"
#include "findings/dead_exports/dead_exports.h"
#include "findings/dead_exports/dead_exports_printer.h"
#include "findings/dead_exports/dead_ok_allow_list.h"
#include "findings/entry_points/entry_points_printer.h"
#include "findings/py_races/py_races_printer.h"
#include "open_server/editor_settings.h"
#include "platform/stdio.h"
#include "query/search/similar_symbols.h"
#include "scan/scan_context.h"
#include "scan/scan_run.h"
#include "scan/snapshot_scan_results.h"
#include "snapshot/project_root.h"
#include "snapshot/snapshot_store.h"

namespace corv::cli {

namespace fs = std::filesystem;
namespace findings = analyzer::findings;

namespace {

// Names to ignore, split by how they match: whole names, and beginnings of names that were given
// with a trailing "*". Case is kept here and folded in `scan_context`.
struct IgnoredSymbols {
    std::set<std::string> exact;
    std::vector<std::string> prefixes;
};

// Merges the preset's names with the user's own, then sorts each into exact or prefix by its
// ending. An unknown preset only warns and adds nothing, so the user's own names still count.
IgnoredSymbols ignored_symbols(const CliOptions& options) {
    std::vector<std::string> names;
    if (options.ignore_symbols_preset) {
        const std::string preset = text::to_lower(*options.ignore_symbols_preset);
        analyzer::NameSet set;
        if (preset == "tauri") {
            set = analyzer::conventional_fn_name_set();
        } else if (preset == "common") {
            set = analyzer::entry_fn_name_set();
        } else {
            platform::write_stderr("[corvane][warn] unknown --ignore-symbols-preset '" +
                                   *options.ignore_symbols_preset + "', ignoring\n");
        }
        names.assign(set.begin(), set.end());
        // Gives the preset names a fixed order, whatever order the set yields; the user's names
        // follow in the order typed.
        std::sort(names.begin(), names.end());
    }
    if (options.ignore_symbols)
        names.insert(names.end(), options.ignore_symbols->begin(), options.ignore_symbols->end());
    IgnoredSymbols ignored;
    for (std::string& name : names) {
        // Only trailing stars mark a prefix: "on_*" and "on_**" both become the prefix "on_",
        // while "on*x" is kept whole as an exact name. A lone "*" leaves the empty prefix.
        if (name.ends_with('*')) {
            while (name.ends_with('*')) name.pop_back();
            ignored.prefixes.push_back(std::move(name));
        } else {
            ignored.exact.insert(std::move(name));
        }
    }
    return ignored;
}

// The run's exclude list and the two folders that never hold product code.
std::vector<std::string> exclude_list(const CliOptions& options) {
    std::vector<std::string> list = options.exclude_report_globs;
    list.emplace_back("**/__tests__/**");
    list.emplace_back("scripts/semgrep-fixtures/**");
    return list;
}

// Says which options rule out the stored snapshot. Impact, similarity, entry points, races and the
// full analysis may reuse it, provided the output is human-readable and no SARIF log is asked for.
bool needs_fresh_scan(const CliOptions& options) {
    return options.symbol || options.circular || options.graph || options.dead ||
           options.output != output::OutputFormat::Human || options.sarif;
}

// Looks for a snapshot starting from the first root only. An empty result means "scan fresh" and
// is never an error for the caller: no roots, no snapshot found and a failed load all end that
// way, and the load failure is mentioned only in verbose mode.
std::optional<analyzer::ScanResults> stored_results(const std::vector<std::string>& roots, bool verbose) {
    if (roots.empty()) return std::nullopt;
    const std::optional<fs::path> found = snapshot::find_snapshot_root(roots.front());
    if (!found) return std::nullopt;
    Result<snapshot::Snapshot> loaded = snapshot::load_snapshot(*found);
    if (!loaded) {
        if (verbose) {
            platform::write_stderr("[corvane] Could not load snapshot: " + render_display(loaded.error()) +
                                   ", scanning fresh\n");
        }
        return std::nullopt;
    }
    if (verbose) {
        platform::write_stderr("[corvane] Using snapshot from " + paths::from_native(*found) + " (" +
                               std::to_string(loaded->files.size()) + " files)\n");
    }
    // The snapshot is moved away here, so the file count in the message above has to be read
    // first.
    return analyzer::analyze_duplicate_exports(std::move(*loaded));
}

// Builds the context for a fresh scan and adds the classic options to it. It takes `config` by
// value because the builder consumes it; the caller reads the resulting settings back from
// `context.config`.
analyzer::ScanContext scan_context(const std::vector<std::string>& roots, const CliOptions& options,
                                   const IgnoredSymbols& ignored, analyzer::ScanConfig config) {
    analyzer::ScanContext context = analyzer::build_scan_context(roots, std::move(config), nullptr);
    context.exclude_report = analyzer::compile_glob_list(exclude_list(options));
    // Ignored names are lowercased as they enter the context, exact names and prefixes alike, so
    // "Foo" and "foo" become one entry.
    for (const std::string& name : ignored.exact) context.ignored_symbols.insert(text::to_lower(name));
    for (const std::string& prefix : ignored.prefixes)
        context.ignored_export_prefixes.push_back(text::to_lower(prefix));
    // The style preset replaces the extension set only when no extensions were chosen, by the user
    // or by autodetection; otherwise that choice stands.
    if (!options.extensions && options.preset_styles) {
        const analyzer::NameSet web = analyzer::web_extension_set();
        const std::vector<std::string> listed(web.begin(), web.end());
        context.extensions = analyzer::make_extension_set(listed);
    }
    // The cycle gate and the SARIF log count cycles too: without the graph
    // they would always see none. A report page draws it.
    context.collect_edges = options.circular || options.graph || options.impact.has_value() ||
                            options.max_cycles.has_value() || options.sarif || options.html_report.has_value() ||
                            options.serve;
    return context;
}

// Copies the files instead of moving them, because the per-root results are read again later for
// the edges, the artifacts and the impact section.
std::vector<snapshot::FileAnalysis> all_files(const analyzer::ScanResults& scan) {
    std::vector<snapshot::FileAnalysis> files;
    for (const analyzer::RootScanResult& root : scan.contexts)
        files.insert(files.end(), root.files.begin(), root.files.end());
    return files;
}

// Writes the artifacts under the project root picked from the run's roots and lists what was
// written. A failure is reported as a warning and does not change the outcome of the run.
void write_run_artifacts(const ClassicRun& run, const analyzer::ScanConfig& config) {
    const fs::path project_root =
        snapshot::pick_project_root(std::vector<fs::path>(run.roots.begin(), run.roots.end()), false);
    analyzer::ArtifactScan artifacts{
        .root_results = run.scan.contexts,
        .root_file_counts = {},
        .files = run.files,
        .frontend_calls = run.scan.frontend_commands,
        .backend_handlers = run.scan.backend_commands,
        .call_payloads = run.scan.frontend_payloads,
        .handler_payloads = run.scan.backend_payloads,
    };
    // One count per root, in the order of `root_results`. Since `files` is also laid out root
    // after root, counts of 3 and 2 mean that entries 0 to 2 belong to the first root and 3 to 4
    // to the second.
    for (const analyzer::RootScanResult& root : run.scan.contexts)
        artifacts.root_file_counts.push_back(root.files.size());
    Result<std::vector<std::string>> written = analyzer::write_analysis_artifacts(
        project_root, run.roots, std::move(artifacts), analyzer::artifact_options(config), nullptr, std::nullopt);
    if (!written) {
        platform::write_stderr("[corvane][warn] failed to write auto artifacts: " + render_display(written.error()) +
                               "\n");
        return;
    }
    if (written->empty()) return;
    std::string text =
        "Artifacts saved under " + paths::from_native(analyzer::artifact_dir_for_root(project_root)) + ":\n";
    for (const std::string& entry : *written) text += "  - " + entry + "\n";
    // Under --json stdout holds the one analysis document.
    if (run.options.output == output::OutputFormat::Json) {
        platform::write_stderr(text);
    } else {
        platform::write_stdout(text);
    }
}

// Starts the server and stores its handle in the run, where later steps can find it. It passes on
// `report_path`, so that must be decided before this call.
void start_server(ClassicRun& run) {
    const CliOptions& options = run.options;
    platform::write_stderr(
        "[corvane][warn] `--serve` will move to `corv report --serve`; please prefer the report subcommand "
        "(backwards compatible for now)\n");
    run.server = open_server::start_open_server(std::vector<fs::path>(run.roots.begin(), run.roots.end()),
                                                open_server::parse_editor_kind(options.editor, options.editor_cmd),
                                                run.report_path, options.port);
    if (!run.server) {
        platform::write_stderr("[corvane][warn] could not start open server; continue without --serve\n");
        return;
    }
    platform::write_stderr("[corvane] local open server at " + run.server->base_url + "\n");
}

// Filters by path only after the dead exports are found, so files outside the focus still take
// part in the search and can count as importers. Exclusion beats focus: a file matching both is
// dropped. The printer gets the item limit after filtering, so hidden entries do not use it up.
void dead_export_listing(const ClassicRun& run) {
    std::vector<findings::DeadExport> dead = run_dead_exports(run);
    std::erase_if(dead, [&run](const findings::DeadExport& entry) {
        return (run.focus && !run.focus->matches(entry.file)) || (run.exclude && run.exclude->matches(entry.file));
    });
    findings::print_dead_exports(dead, run.options.output, run.high_confidence, run.options.top_dead_symbols);
}

// Prints strict cycles first, then lazy ones as extra information. In JSON mode only the strict
// cycles are printed, because the prose that follows would break the document.
void cycle_listing(const ClassicRun& run) {
    const bool json = run.options.output == output::OutputFormat::Json;
    const findings::ImportCycles cycles = findings::find_import_cycles(run.edges);
    findings::print_cycles(cycles.strict, json);
    if (cycles.lazy.empty() || json) return;
    platform::write_stdout(
        "\nLazy circular imports (info):\n"
        "  These come from imports inside functions/methods; usually safe, but check init order if relevant.\n");
    findings::print_cycles(cycles.lazy, false);
    // At most five edges are sampled, to show where lazy imports occur without listing them all.
    const std::vector<const snapshot::GraphEdge*> sample = findings::sample_lazy_edges(run.edges, 5);
    if (sample.empty()) return;
    std::string text = "  Lazy edges (sample):\n";
    for (const snapshot::GraphEdge* edge : sample)
        text += "    " + edge->from + " -> " + edge->to + " [" + edge->label + "]\n";
    platform::write_stdout(text);
}

void entry_point_listing(const ClassicRun& run) {
    std::vector<findings::EntryPointRow> rows;
    for (const snapshot::FileAnalysis& file : run.files) {
        if (!file.entry_points.empty()) rows.emplace_back(file.path, file.entry_points);
    }
    // The files arrive root after root, so sorting by path gives one order across several roots.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    findings::print_entry_points(rows, run.options.output == output::OutputFormat::Json);
}

}  // namespace

// Leaves focus and exclude to the caller, but applies the dead-export settings. `run.files` and
// `run.dead_filter` must be filled first, or the search sees no files or only default settings.
std::vector<findings::DeadExport> run_dead_exports(const ClassicRun& run) {
    return findings::find_dead_exports(run.files, run.high_confidence, std::nullopt, run.dead_filter,
                                       std::vector<fs::path>(run.roots.begin(), run.roots.end()));
}

// Returns an error when the fresh scan fails or the full analysis reports one; the other sections
// print their answer and return success.
Result<void> run_analyze_imports_mode(const std::vector<std::string>& roots, const CliOptions& options) {
    // The run keeps a reference to `options`, not a copy, so it must not outlive this call. The
    // clock starts here so that the time covers the scan as well.
    ClassicRun run{.options = options, .roots = roots, .started = std::chrono::steady_clock::now()};
    analyzer::ScanConfig config = scan_config_from_options(options);
    config.roots = roots;
    const IgnoredSymbols ignored = ignored_symbols(options);
    run.focus = analyzer::compile_glob_list(options.focus_globs);
    run.exclude = analyzer::compile_glob_list(exclude_list(options));

    // An explicit report path wins. With only `--serve`, the page goes into the artifact directory
    // of the first root; with no roots the path stays unset.
    if (options.html_report) {
        run.report_path = paths::to_native(*options.html_report);
    } else if (options.serve && !roots.empty()) {
        run.report_path = analyzer::artifact_dir_for_root(roots.front()) / "report.html";
    }
    if (options.serve) start_server(run);

    std::optional<analyzer::ScanResults> stored;
    if (!needs_fresh_scan(options)) stored = stored_results(roots, options.verbose);
    // The scan context folds the project configuration's library settings
    // into its copy of the configuration, which the dead-export run reads.
    analyzer::ScanContext context = scan_context(roots, options, ignored, config);
    // The context is built even when a snapshot is used, because the dead-export filter below
    // needs its merged configuration.
    if (stored) {
        run.scan = std::move(*stored);
    } else {
        Result<analyzer::ScanResults> scanned = analyzer::scan_roots_parallel(context);
        if (!scanned) return scanned.take_error();
        run.scan = std::move(*scanned);
    }
    // From here on both sources look alike: the sections read the flattened lists and need not
    // know whether a snapshot or a scan filled them.
    run.files = all_files(run.scan);
    run.edges = analyzer::findings_sources(run.scan.contexts).edges;
    if (options.command_run) write_run_artifacts(run, context.config);

    // The allow list is read from the roots as the options hold them, whereas the dead-export
    // search itself gets the canonical ones.
    std::vector<fs::path> typed_roots(options.roots.begin(), options.roots.end());
    run.high_confidence = options.confidence == "high";
    run.dead_filter = findings::DeadFilterConfig{
        .library_example_globs = context.config.library_example_globs,
        .dead_ok_globs = findings::dead_ok_allow_list(typed_roots),
        .with_tests = options.with_tests,
        .with_helpers = options.with_helpers,
        .library_mode = context.config.library_mode,
        .python_library = options.python_library,
    };

    const output::OutputFormat format = options.output;
    // The first match wins and the rest are ignored: with both a symbol and `dead` set, only the
    // symbol section runs. Among the three queries the order is symbol, impact, similarity, so the
    // final branch can dereference `similar` without a check.
    if (options.symbol || options.impact || options.similar) {
        const SectionAnswer answer =
            options.symbol ? symbol_section(*options.symbol, run.files, format)
            : options.impact
                ? impact_section(*options.impact, run.scan, run.files, format)
                : similarity_section(*options.similar, query::search::find_similar_symbols(*options.similar, run.files),
                                     format);
        platform::write_stderr(answer.err);
        platform::write_stdout(answer.out);
    } else if (options.dead) {
        dead_export_listing(run);
    } else if (options.circular) {
        cycle_listing(run);
    } else if (options.entrypoints) {
        entry_point_listing(run);
    } else if (options.races) {
        findings::print_py_race_indicators(run.files, format == output::OutputFormat::Json);
    } else {
        return run_full_analysis(run);
    }
    return success();
}

}  // namespace corv::cli
