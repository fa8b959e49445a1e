/*
 * Gathers everything one keyword touches into a single report and prints it. The keyword is used
 * in two compiled forms: a crowd pattern for the crowd, and a matcher for files, facts and dead
 * exports. The snapshot is loaded once, its working files feed each of the finders, and the report
 * is complete before the snapshot is given up. Progress ends before the report goes to stdout.
 */
#include "cli/commands/tagmap.h"

#include <fmt/format.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands/snapshot_frame.h"
#include "common/json/value_writer.h"
#include "common/memory/leave_to_exit.h"
#include "discover/ignore_rules.h"
#include "findings/crowds/classify_crowd.h"
#include "findings/crowds/crowd_pattern.h"
#include "findings/crowds/crowd_test_path.h"
#include "findings/dead_exports/dead_exports.h"
#include "findings/tagmap/tagmap.h"
#include "platform/stdio.h"
#include "snapshot/project_root.h"

namespace corv::cli {

namespace fs = std::filesystem;
namespace findings = analyzer::findings;

Exit run_tagmap_command(const TagmapCommand& command, const GlobalFlags& flags) {
    // Compiled before the spinner starts, so that the warning about a literal
    // match is one whole line on stderr.
    const findings::CrowdPattern pattern = findings::compile_crowd_pattern(command.keyword);
    if (auto warning = findings::literal_fallback_warning(pattern)) platform::write_stderr(*warning);

    HandlerProgress progress = start_handler_progress(flags, fmt::format("Analyzing tagmap '{}'...", command.keyword));
    const std::string root = command.roots.empty() ? std::string(".") : command.roots.front();
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(root, flags);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }
    // The test switch is applied here, once, so files, facts, crowd and dead exports are all drawn
    // from the same list.
    std::vector<snapshot::FileAnalysis> files = findings::take_working_files(snapshot->files, command.include_tests);

    const findings::Keyword keyword = findings::make_keyword(command.keyword);
    findings::TagmapReport report;
    report.keyword = command.keyword;
    report.limit = command.limit;
    report.files = findings::files_matching_keyword(files, keyword);
    report.facts = findings::facts_matching_keyword(files, keyword);
    // The crowd also needs the import edges, which stay in the snapshot; the snapshot must
    // therefore live until this call is done.
    report.crowd = findings::classify_crowd(files, pattern, &snapshot->edges);

    findings::DeadFilterConfig config;
    config.dead_ok_globs = analyzer::load_ignore_patterns(root).dead_ok;
    config.with_tests = command.include_tests;
    // Dead exports are searched over all working files and narrowed to the keyword only
    // afterwards. Narrowing the files first would drop importers that lie outside the keyword's
    // footprint and make live exports look dead.
    std::vector<findings::DeadExport> dead = findings::find_dead_exports(
        files, false, std::nullopt, config, snapshot::recorded_roots(*snapshot, {fs::path(root)}));
    // An entry stays if either its symbol or its file matches; it is erased only when both fail.
    std::erase_if(dead, [&](const findings::DeadExport& entry) {
        return !findings::matches(keyword, entry.symbol) && !findings::matches(keyword, entry.file);
    });
    report.dead_exports = std::move(dead);
    // From here on only the report is read; both objects are moved from and must not be used
    // again.
    memory::leave_to_exit(std::move(files));
    memory::leave_to_exit(std::move(*snapshot));

    finish_handler_progress(progress, fmt::format("Found {} files, {} facts, {} crowd members, {} dead exports",
                                                  report.files.size(), report.facts.size(),
                                                  report.crowd.members.size(), report.dead_exports.size()));
    platform::write_stdout(flags.json ? json::value_to_text(findings::tagmap_to_json(report)) + "\n"
                                      : findings::render_tagmap_text(report));
    return Exit{0};
}

}  // namespace corv::cli
