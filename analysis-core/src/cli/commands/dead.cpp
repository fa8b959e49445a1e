/*
 * Lists exports that nothing imports, judged over the whole snapshot and only then narrowed by
 * path and cut to a limit. Settings for the search come from the command, the global flags and the
 * ignore rules of the first root. An optional second report names exports shared by several files;
 * it reads the same snapshot, so it is computed before the snapshot is given up but printed after
 * the main list.
 */
#include "cli/commands/dead.h"

#include <cstddef>
#include <filesystem>
#include <fmt/format.h>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands/snapshot_frame.h"
#include "cli/commands/structural_checks.h"
#include "cli/commands/unused_code.h"
#include "common/memory/leave_to_exit.h"
#include "common/paths/paths.h"
#include "discover/ignore_rules.h"
#include "findings/dead_exports/dead_exports.h"
#include "findings/dead_exports/dead_exports_printer.h"
#include "platform/stdio.h"
#include "snapshot/project_root.h"

namespace corv::cli {

namespace fs = std::filesystem;

namespace {

// Applies when neither `full` nor `top` is given.
constexpr std::size_t kDefaultLimit = 20;

// Always holds at least one root; the command relies on this when it calls `front()`.
std::vector<fs::path> roots_of(const std::vector<std::string>& given) {
    if (given.empty()) return {fs::path(".")};
    return std::vector<fs::path>(given.begin(), given.end());
}

// `--path`: only dead exports whose file path contains the text, the way
// `routes --path` filters.
void keep_paths_containing(std::vector<analyzer::findings::DeadExport>& dead, const std::optional<std::string>& text) {
    if (!text) return;
    std::erase_if(dead, [&](const analyzer::findings::DeadExport& record) {
        return record.file.find(*text) == std::string::npos;
    });
}

}  // namespace

Exit run_dead_command(const DeadCommand& command, const GlobalFlags& flags) {
    HandlerProgress progress = start_handler_progress(flags, "Analyzing dead exports...");
    const std::vector<fs::path> roots = roots_of(command.paths);
    Result<snapshot::Snapshot> snapshot = load_snapshot_for_roots(roots, flags, false);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }
    // Only the exact text "high" raises the bar; another value acts as if none was given.
    const bool high_confidence = command.confidence && *command.confidence == "high";

    analyzer::findings::DeadFilterConfig config;
    // The globs of exports allowed to be dead are read from the first root alone, even when
    // several roots are analyzed.
    config.dead_ok_globs = analyzer::load_ignore_patterns(roots.front()).dead_ok;
    config.with_tests = command.with_tests;
    config.with_helpers = command.with_helpers;
    config.library_mode = flags.library_mode;
    config.python_library = flags.python_library;
    config.with_ambient = command.with_ambient;
    config.with_dynamic = command.with_dynamic;
    std::vector<analyzer::findings::DeadExport> dead = analyzer::findings::find_dead_exports(
        snapshot->files, high_confidence, std::nullopt, config, snapshot::recorded_roots(*snapshot, roots));
    // Filtering after the search matters: imports from files outside the path still count as uses.
    // It also precedes the count and the limit, so both apply to the matching exports only.
    keep_paths_containing(dead, command.path);
    // `--with-shadows`: the names exported by several files of which only
    // some are imported, after the list (the JSON list keeps its shape).
    std::optional<std::vector<ShadowExport>> shadows;
    // The optional tells "not asked for" from "asked for, none found": in the second case the
    // section's text is still written at the end.
    if (command.with_shadows && !flags.json) {
        shadows = find_shadow_exports(analyzer::findings::quick_check_twins(
                                          *snapshot, structural_checks_config(paths::from_native(roots.front()),
                                                                              command.with_tests, flags)),
                                      snapshot->files, command.with_tests);
    }
    // Both analyses above read the snapshot, so it may be handed over only here.
    memory::leave_to_exit(std::move(*snapshot));

    // Counts all remaining exports, not the printed ones: with 35 found and no option, the message
    // says 35 and the limit passed on is 20.
    finish_handler_progress(progress, fmt::format("Found {} dead export(s)", dead.size()));
    // `full` wins over `top` when both are set.
    const std::size_t limit = command.full ? std::numeric_limits<std::size_t>::max()
                              : command.top ? static_cast<std::size_t>(*command.top)
                                            : kDefaultLimit;
    analyzer::findings::print_dead_exports(dead, flags.json ? output::OutputFormat::Json : output::OutputFormat::Human, high_confidence,
                                         limit);
    if (shadows) platform::write_stdout(shadow_exports_text(*shadows));
    return Exit{0};
}

}  // namespace corv::cli
