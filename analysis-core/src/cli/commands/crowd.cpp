/*
 * Runs one crowd query from snapshot to printed report. A given pattern is compiled first and
 * yields at most one crowd; without a pattern, crowds are detected from the files and then cut by
 * size and count. The snapshot's file records are moved out into a working list, while its edges
 * are read in place, so the snapshot has to stay until the crowds are built. Progress and warnings
 * go to stderr and the report to stdout.
 */
#include "cli/commands/crowd.h"

#include <algorithm>
#include <cstddef>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands/snapshot_frame.h"
#include "common/memory/leave_to_exit.h"
#include "findings/crowds/classify_crowd.h"
#include "findings/crowds/crowd_printer.h"
#include "findings/crowds/crowd_test_path.h"
#include "findings/crowds/detect_crowds.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace findings = analyzer::findings;

namespace {

// An empty `pattern` selects detection. The minimum size and the limit apply to detected crowds
// only, so a crowd asked for by pattern is returned whatever its size.
std::vector<findings::Crowd> crowds_for(const CrowdCommand& command, const std::optional<findings::CrowdPattern>& pattern,
                                        const std::vector<snapshot::FileAnalysis>& files,
                                        const std::vector<snapshot::GraphEdge>& edges) {
    if (pattern) {
        findings::Crowd crowd = findings::classify_crowd(files, *pattern, &edges);
        // A pattern that matched nothing becomes an empty list, so the caller needs a single test
        // for "nothing found" in both modes.
        if (crowd.members.empty()) return {};
        std::vector<findings::Crowd> one;
        one.push_back(std::move(crowd));
        return one;
    }
    std::vector<findings::Crowd> crowds = findings::detect_crowds(files, &edges);
    if (command.min_size) {
        // Small crowds go before the limit is applied. With sizes 2, 9, 4, a minimum of 3 and a
        // limit of 2, this leaves 9 and 4; limiting first would leave only 9.
        std::erase_if(crowds, [&](const findings::Crowd& crowd) { return crowd.members.size() < *command.min_size; });
    }
    // Keeps the leading crowds in the order the detector returned them. A limit of 0 empties the
    // list and ends in the "No crowds detected" message.
    if (command.limit && crowds.size() > *command.limit) crowds.resize(static_cast<std::size_t>(*command.limit));
    return crowds;
}

}  // namespace

Exit run_crowd_command(const CrowdCommand& command, const GlobalFlags& flags) {
    // Compiled before the spinner starts, so that the warning about a literal
    // match is one whole line on stderr, whatever the output mode.
    std::optional<findings::CrowdPattern> pattern;
    if (command.pattern) {
        pattern = findings::compile_crowd_pattern(*command.pattern);
        if (auto warning = findings::literal_fallback_warning(*pattern)) platform::write_stderr(*warning);
    }
    HandlerProgress progress = start_handler_progress(flags, "Detecting functional crowds...");
    // Only the first root is used; with none given it is the current directory.
    const std::string root = command.roots.empty() ? std::string(".") : command.roots.front();
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(root, flags);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }
    // The snapshot is not needed afterwards: its records move, not copy.
    std::vector<snapshot::FileAnalysis> files = findings::take_working_files(snapshot->files, command.include_tests);
    std::vector<findings::Crowd> crowds = crowds_for(command, pattern, files, snapshot->edges);
    memory::leave_to_exit(std::move(files));
    memory::leave_to_exit(std::move(*snapshot));

    // Finding nothing is a successful run with status 0; status 1 is kept for a snapshot that
    // could not be had.
    if (crowds.empty()) {
        const std::string message = command.pattern
                                        ? fmt::format("No files found matching pattern '{}'", output::visible(*command.pattern))
                                        : std::string("No crowds detected in codebase");
        // A running spinner has to be ended with the message; without one the message is a plain
        // stderr line, which --quiet drops.
        if (progress.spinner) {
            finish_handler_progress_with_warning(progress, message);
        } else if (!flags.quiet) {
            platform::write_stderr("[corv][crowd] " + message + "\n");
        }
        return Exit{0};
    }
    // Sums the crowd sizes, not distinct files: crowds of 4 and 3 that share a file still give 7.
    std::size_t members = 0;
    for (const findings::Crowd& crowd : crowds) members += crowd.members.size();
    finish_handler_progress(progress, fmt::format("Found {} crowd(s) with {} total members", crowds.size(), members));
    if (flags.json) {
        platform::write_stdout(findings::crowd_to_json(crowds) + "\n");
    } else {
        // The layout follows the number of crowds, not the mode, so a single detected crowd prints
        // like one asked for by pattern.
        platform::write_stdout((crowds.size() == 1 ? findings::print_crowd(crowds.front())
                                                   : findings::print_crowds(crowds)) +
                               "\n");
    }
    memory::leave_to_exit(std::move(crowds));
    return Exit{0};
}

}  // namespace corv::cli
