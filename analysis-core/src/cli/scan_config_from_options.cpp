#include "cli/scan_config_from_options.h"

#include "cli/classic/autodetect.h"
#include "discover/ignore_rules.h"
#include "platform/stdio.h"

namespace corv::cli {

analyzer::ScanConfig scan_config_from_options(const CliOptions& options) {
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

void apply_root_scan_settings(const std::string& root, CliOptions& options) {
    apply_project_autodetect(root, options);
    std::vector<std::string> patterns = analyzer::load_ignore_patterns(root).patterns;
    if (patterns.empty()) return;
    if (options.verbose) {
        platform::write_stderr("[corv] loaded " + std::to_string(patterns.size()) + " patterns from .corvignore\n");
    }
    options.ignore_paths.insert(options.ignore_paths.end(), patterns.begin(), patterns.end());
}

analyzer::ScanConfig scan_config_for_root(const std::string& root, bool verbose) {
    CliOptions options;
    options.verbose = verbose;
    options.roots = {root};
    apply_root_scan_settings(root, options);
    return scan_config_from_options(options);
}

}  // namespace corv::cli
