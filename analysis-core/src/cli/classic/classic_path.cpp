/*
 * Takes parsed options through the last steps before a classic mode runs. Stored settings are
 * merged first, then a help or version request ends the run early, then the depth and the roots
 * are checked. Control reaches run_classic_mode only when these checks pass, with the roots as
 * typed still in the options and the resolved ones passed beside them.
 */
#include "cli/classic/classic_path.h"

#include <climits>
#include <cstdlib>
#include <limits>
#include <memory>

#include "cli/classic/classic_modes.h"
#include "cli/help_texts.h"
#include "cli/path_checks.h"
#include "cli/scan_config_from_options.h"
#include "platform/directories.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace {

// The root resolved through links; the root as typed when that fails.
std::string canonical_or_unchanged(const std::string& root) {
    // With a null buffer realpath allocates the result with malloc, so the deleter has to be free.
    // It returns null on failure, which selects the fallback.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(root.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : root;
}

}  // namespace

CliEnd run_classic_path(const EntryConfig& config, CliOptions options) {
    // Only the first root's settings are merged, even when several roots are given.
    if (!options.roots.empty()) merge_root_scan_settings(options.roots.front(), options);

    if (options.show_help) {
        platform::write_stdout(config.about_text + "\n");
        return success();
    }
    if (options.show_help_full) {
        platform::write_stdout(render_full_help() + "\n");
        return success();
    }
    if (options.show_version) {
        platform::write_stdout(std::string(config.program_name) + " " + std::string(kVersion) + "\n");
        return success();
    }
    if (options.max_depth == std::numeric_limits<std::uint64_t>::max()) {
        platform::write_stderr("Invalid max depth\n");
        return ExitWith{1};
    }

    // An unreadable current directory does not stop the run; "." takes its place.
    auto current = platform::current_dir();
    const std::string current_dir = current ? *current : std::string(".");
    std::vector<std::string> canonical_roots;
    for (const std::string& root : options.roots) {
        // The first bad root ends the run, so no mode starts with a partial list.
        if (!is_directory(root)) {
            platform::write_stderr("Root \"" + (root.empty() ? std::string("<empty>") : output::visible(root)) + "\" (cwd: " +
                                   output::visible(current_dir) + ") is not a directory\n");
            return ExitWith{1};
        }
        canonical_roots.push_back(canonical_or_unchanged(root));
    }
    return run_classic_mode(options, canonical_roots, current_dir, config.startup_banner);
}

}  // namespace corv::cli
