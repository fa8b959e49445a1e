/*
 * Picks the command for the chosen mode and returns its result as the program's end. The mode is a
 * variant, and one visitor holds the options, roots and current directory that its overloads hand
 * on. Modes that need an argument check it before calling their command, so a missing one becomes
 * an invalid-input error.
 */
#include "cli/classic/classic_modes.h"

#include "cli/banner.h"
#include "cli/classic/analyze_imports_mode.h"
#include "cli/classic/for_ai_mode.h"
#include "cli/classic/git_command.h"
#include "cli/classic/handler_trace_mode.h"
#include "cli/commands/find.h"
#include "cli/commands/findings.h"
#include "cli/commands/slice.h"
#include "cli/commands/tree.h"
#include "cli/path_checks.h"
#include "cli/scan_config_from_options.h"
#include "scan/scan_run.h"

namespace corv::cli {

namespace {


Error invalid_input(std::string message) { return Error::custom(ErrorKind::InvalidInput, std::move(message)); }

// Resolves the target against the first root, or the current directory when there are no roots.
// With base "/repo" and target "src/a.ts" the path is "/repo/src/a.ts"; a target starting with "/"
// is taken as it is.
CliEnd run_slice(const CliOptions& options, const std::vector<std::string>& roots, const std::string& current_dir) {
    if (!options.slice_target) {
        return Result<void>(invalid_input("slice requires a target file path, e.g.: corv slice src/foo.ts"));
    }
    const std::string& target = *options.slice_target;
    std::string base = roots.empty() ? current_dir : roots.front();
    std::string path = target.starts_with('/') ? target : base + (base.ends_with('/') ? "" : "/") + target;
    if (is_directory(path)) {
        // The joined path serves only this directory check; the slice command below receives base
        // and target separately.
        return Result<void>(invalid_input("'" + target + "' is a directory. slice works on files.\nFor directories use: corv focus " + target));
    }
    return run_slice_command(base, target, options.consumers, options.output == output::OutputFormat::Json, options);
}

}  // namespace

CliEnd run_classic_mode(const CliOptions& options, const std::vector<std::string>& roots,
                        const std::string& current_dir, bool startup_banner) {
    // The visitor holds references and is used only within this call. std::visit needs an overload
    // for every alternative, so a mode added to the variant without one here does not compile.
    struct ModeRunner {
        const CliOptions& options;
        const std::vector<std::string>& roots;
        const std::string& current_dir;
        bool startup_banner;

        CliEnd operator()(const mode::Tree&) const { return run_tree_command(options, roots); }
        CliEnd operator()(const mode::AnalyzeImports&) const { return run_analyze_imports_mode(roots, options); }
        CliEnd operator()(const mode::Init&) const {
            // The banner comes before the scan because the scan call's result is returned
            // directly, leaving no later point to print it.
            if (startup_banner) play_startup_banner();
            return analyzer::run_scan(roots, scan_config_from_options(options),
                                     {.quiet = options.quiet, .ends_program = true});
        }
        CliEnd operator()(const mode::Slice&) const { return run_slice(options, roots, current_dir); }
        CliEnd operator()(const mode::Trace&) const {
            if (!options.trace_handler) {
                return Result<void>(invalid_input("trace requires a handler name, e.g.: corv trace toggle_assistant"));
            }
            return trace_command_handler(roots, *options.trace_handler, options);
        }
        CliEnd operator()(const mode::ForAi&) const { return run_for_ai_mode(roots, options); }
        CliEnd operator()(const mode::Findings&) const { return run_findings_command(roots, options, false); }
        CliEnd operator()(const mode::FindingsSummary&) const { return run_findings_command(roots, options, true); }
        CliEnd operator()(const mode::Git& git) const { return run_git_command(git.sub); }
        CliEnd operator()(const mode::Find&) const { return run_find_command(options); }
    };
    return std::visit(ModeRunner{options, roots, current_dir, startup_banner}, options.mode);
}

}  // namespace corv::cli
