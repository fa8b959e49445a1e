/*
 * Runs up to four finders over one snapshot and prints their joint report. Frameworks,
 * suppressions and the export index are prepared first, since the finders share them by reference;
 * each finder then fills its own field of the report, so they need no lock. Only after all have
 * finished are the index and snapshot given up and the report rendered.
 */
#include "cli/commands/twins.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/commands/snapshot_frame.h"
#include "cli/commands/structural_checks.h"
#include "common/concurrency/indexed_tasks.h"
#include "common/memory/leave_to_exit.h"
#include "findings/barrels/barrel_chaos.h"
#include "findings/suppressions/suppressions_file.h"
#include "findings/twins/export_index.h"
#include "findings/twins/frontend_framework.h"
#include "findings/twins/twin_suppressions.h"
#include "findings/twins/twins_report.h"
#include "platform/stdio.h"
#include "snapshot/project_root.h"

namespace corv::cli {

namespace fs = std::filesystem;
namespace findings = analyzer::findings;

Exit run_twins_command(const TwinsCommand& command, const GlobalFlags& flags) {
    HandlerProgress progress = start_handler_progress(flags, "Analyzing semantic duplicates...");
    const std::string root = command.path.value_or(".");
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(root, flags);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }

    // Stays empty when conventions are to be ignored, so the exact twin search then gets no
    // framework to make exceptions for.
    std::vector<findings::FrontendFramework> frameworks;
    if (!command.ignore_conventions) {
        frameworks = findings::detect_project_frameworks(root);
        if (flags.verbose && !frameworks.empty()) {
            std::string names;
            for (findings::FrontendFramework framework : frameworks) {
                names += (names.empty() ? "" : ", ") + std::string(findings::name_of(framework));
            }
            platform::write_stderr("[corv][twins] Detected frameworks: " + names +
                                   " (use --ignore-conventions to show all)\n");
        }
    }
    // Including suppressed findings means working with an empty list: the filters below still run
    // but have nothing to match.
    const std::vector<findings::Suppression> suppressions =
        command.include_suppressed ? std::vector<findings::Suppression>{} : findings::load_suppressions(root);

    // The finders only read the snapshot and the export index: they run side by side.
    findings::TwinsReport report;
    std::vector<findings::ExportIndexEntry> index =
        findings::index_exports_by_symbol(snapshot->files, command.include_tests);
    std::vector<std::function<void()>> finders;
    // This finder runs in every mode. Suppressions are applied inside the task, right after its
    // own search, so no other task ever touches this list.
    finders.push_back([&] {
        // The dead exports `dead` lists for the same root and test switch.
        report.dead_parrots = findings::dead_parrots_of(
            snapshot->files, index,
            findings::quick_check_dead_exports(*snapshot, structural_checks_config(root, command.include_tests, flags)));
        std::erase_if(report.dead_parrots.dead_parrots, [&](const findings::DeadParrot& parrot) {
            return !findings::passes_dead_suppressions(suppressions, parrot);
        });
    });
    // With `dead_only` the other three finders are not queued. Their report fields keep their
    // initial state, and the closing message counts zero twin groups and zero route twins.
    if (!command.dead_only) {
        finders.push_back([&] {
            report.exact_twins = findings::find_exact_twins(snapshot->files, index, frameworks,
                                                            snapshot::recorded_roots(*snapshot, {fs::path(root)}));
            // Twins are suppressed by name, so one matching entry removes the whole group with all
            // its locations.
            std::erase_if(report.exact_twins, [&](const findings::ExactTwin& twin) {
                return findings::is_twin_group_suppressed(suppressions, twin.name);
            });
        });
        finders.push_back([&] { report.barrel_chaos = findings::analyze_barrels(*snapshot); });
        finders.push_back([&] { report.route_twins = findings::collect_route_twins(snapshot->files); });
    }
    // The tasks capture locals of this function by reference, so the call must not return before
    // they are done. A new finder must write to a field of its own and must not change the
    // snapshot or index.
    concurrency::run_indexed_tasks(finders.size(), 0, [&](std::size_t at) {
        finders[at]();
        return true;
    });
    // Safe to move from only now that no finder reads them; the lines below use nothing but the
    // report.
    memory::leave_to_exit(std::move(index));
    memory::leave_to_exit(std::move(*snapshot));

    finish_handler_progress(progress, fmt::format("Found {} dead parrot(s), {} twin group(s), {} route twin(s)",
                                                  report.dead_parrots.dead_parrots.size(), report.exact_twins.size(),
                                                  report.route_twins.size()));
    platform::write_stdout(flags.json ? findings::render_twins_json(report) + "\n"
                                      : findings::render_twins_text(report));
    // Comes last because both the progress counts and the rendering read the report.
    memory::leave_to_exit(std::move(report));
    return Exit{0};
}

}  // namespace corv::cli
