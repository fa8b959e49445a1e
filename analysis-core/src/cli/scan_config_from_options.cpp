#include "cli/scan_config_from_options.h"

namespace corv::cli {

analyzer::ScanConfig scan_config_from_options(const CliOptions& options) {
    return analyzer::ScanConfig{
        .roots = options.roots,
        .ignore_patterns = options.ignore_paths,
        .extensions = options.extensions,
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
    };
}

}  // namespace corv::cli
