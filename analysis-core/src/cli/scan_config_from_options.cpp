/*
 * Carries command-line options over to the scanner's records and lets a root's own settings change
 * those options first. The configuration is a copy, so `merge_root_scan_settings` has to run
 * before `scan_config_from_options` for its results to be in it.
 */
#include "cli/scan_config_from_options.h"

#include "platform/stdio.h"
#include "scan/root_scan_settings.h"

namespace corv::cli {

analyzer::ScanConfig scan_config_from_options(const CliOptions& options) {
    // Several fields change name on the way: `command_run` becomes `write_artifacts`,
    // `summary_limit` becomes `top_items` and `limit` becomes `analyze_limit`.
    return analyzer::ScanConfig{
        .roots = options.roots,
        .ignore_patterns = options.ignore_paths,
        .extensions = options.extensions,
        .detected_stack = options.detected_stack,
        .py_roots = options.py_roots,
        .focus_globs = options.focus_globs,
        .exclude_report_globs = options.exclude_report_globs,
        .max_depth = options.max_depth,
        .show_hidden = options.show_hidden,
        .scan_all = options.scan_all,
        .respect_git_ignore = options.use_gitignore,
        .verbose = options.verbose,
        .full_scan = options.full_scan,
        .write_artifacts = options.command_run,
        .library_mode = options.library_mode,
        .library_example_globs = options.library_example_globs,
        .search_text = options.search_query,
        .json_report = options.json_out,
        .html_report = options.html_report,
        .artifacts =
            {
                .dead_confidence = options.confidence,
                .python_library = options.python_library,
                .max_nodes = options.max_nodes,
                .max_edges = options.max_edges,
                .top_items = options.summary_limit,
                .analyze_limit = options.limit,
                .top_dead_symbols = options.top_dead_symbols,
                .skip_dead_symbols = options.skip_dead_symbols,
            },
    };
}

}  // namespace corv::cli

namespace corv::cli {

void merge_root_scan_settings(const std::string& root, CliOptions& options) {
    // The three lists are moved out, so until they are moved back `options` must not be read for
    // them; the call below takes only `options.verbose` from it.
    analyzer::RootScanSettings settings{
        .extensions = std::move(options.extensions),
        .ignore_patterns = std::move(options.ignore_paths),
        .py_roots = std::move(options.py_roots),
        .library_mode = options.library_mode,
        .preset_tauri = options.preset_tauri,
        .scan_all = options.scan_all,
    };
    analyzer::apply_root_scan_settings(root, settings, options.verbose, stderr_notices());
    // Everything handed over comes back except `scan_all`, which is input only. `detected_stack`
    // goes the other way: it is not passed in, and its former value in `options` is replaced.
    options.extensions = std::move(settings.extensions);
    options.detected_stack = std::move(settings.detected_stack);
    options.ignore_paths = std::move(settings.ignore_patterns);
    options.py_roots = std::move(settings.py_roots);
    options.library_mode = settings.library_mode;
    options.preset_tauri = settings.preset_tauri;
}

// The lambda captures nothing, so the sink may outlive the caller that asked for it.
analyzer::NoticeSink stderr_notices() {
    return [](const std::string& line) { platform::write_stderr(line); };
}

}  // namespace corv::cli
