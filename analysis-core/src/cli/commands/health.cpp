/*
 * Runs the structural checks on the snapshot of the first given root, or of the current directory,
 * and boils the findings down to counts. Text and JSON are both built from that one summary, so
 * the two outputs agree on the numbers. The findings and the snapshot are given up once the counts
 * exist, before anything is printed. Problems found by the checks don't change the exit code: it
 * is 1 only when the snapshot can't be resolved.
 */
#include "cli/commands/health.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "cli/commands/snapshot_frame.h"
#include "cli/commands/structural_checks.h"
#include "common/json/value_writer.h"
#include "common/memory/leave_to_exit.h"
#include "output/paint.h"
#include "output/visible_text.h"
#include "platform/stdio.h"
#include "platform/terminal.h"

namespace corv::cli {

namespace findings = analyzer::findings;
using output::Tint;

namespace {

using findings::CountedName;
using findings::StructuralSummary;

// "a.ts (2 dead), b.ts (1 dead)" or "format (3 files)", terminal-safe.
std::string join(const std::vector<CountedName>& names, std::string_view unit) {
    std::string joined;
    for (const CountedName& name : names) {
        // The separator depends on what has been joined so far, so an empty list gives an empty
        // string and one name gives no comma.
        joined += (joined.empty() ? "" : ", ") + fmt::format("{} ({} {})", output::visible(name.name), name.count, unit);
    }
    return joined;
}

std::string health_text(const StructuralSummary& counts, const output::Painter& paint) {
    const std::string ok = paint(Tint::Green, "[OK]");
    std::string out = fmt::format("\n{}\n\n", paint(Tint::Bold, "Health Check Summary"));
    if (counts.cycles == 0) {
        out += fmt::format("Cycles:      {} (none detected)\n", ok);
    } else {
        // One breaking cycle is enough to turn the total red; otherwise it is yellow. When the
        // search was capped the count is only a lower bound, so 4 cycles show as "4+ (search
        // capped)" instead of "4 total".
        const Tint total_tint = counts.cycle_kinds.breaking > 0 ? Tint::Red : Tint::Yellow;
        out += fmt::format("Cycles:      {} ({} high-risk, {} structural)\n",
                           paint(total_tint, counts.cycle_kinds.search_capped
                                                 ? fmt::format("{}+ (search capped)", counts.cycles)
                                                 : fmt::format("{} total", counts.cycles)),
                           paint(Tint::Red, std::to_string(counts.cycle_kinds.breaking)),
                           paint(Tint::Yellow, std::to_string(counts.cycle_kinds.structural)));
    }
    if (counts.dead == 0) {
        out += fmt::format("Dead:        {} (none detected)\n", ok);
    } else {
        // The summary holds no count for low confidence, so it is worked out as the rest: 7 dead
        // exports with 5 high give "5 high confidence, 2 low". This relies on dead_high never
        // exceeding dead, and the JSON does the same subtraction.
        out += fmt::format("Dead:        {} high confidence, {} low\n",
                           paint(Tint::Green, std::to_string(counts.dead_high)),
                           paint(Tint::Yellow, std::to_string(counts.dead - counts.dead_high)));
        out += "             top files: " + join(counts.top_dead_files, "dead") + "\n";
    }
    if (counts.twin_groups == 0) {
        out += fmt::format("Twins:       {} (none detected)\n", ok);
    } else {
        out += fmt::format("Twins:       {} duplicate symbol groups\n",
                           paint(Tint::Yellow, std::to_string(counts.twin_groups)));
        out += "             top: " + join(counts.top_twins, "files") + "\n";
    }
    out += "\n";
    // The scope lines are printed even when all three checks show [OK], so that a good result here
    // isn't read as a verdict on the whole project.
    out += paint(Tint::Dim, "Scope: this summary measures cycles, dead exports, and exact-twin groups only.") + "\n";
    out += paint(Tint::Dim, "Not covered here: duplicate exports, insights, barrel chaos, coverage gaps, route twins.") +
           "\n";
    out += fmt::format("Run {}, {}, {}, {}, {} for the broader surface.\n", paint(Tint::Dim, "`corv findings`"),
                       paint(Tint::Dim, "`corv insights`"), paint(Tint::Dim, "`corv twins`"),
                       paint(Tint::Dim, "`corv coverage`"), paint(Tint::Dim, "`corv routes`"));
    // The twins command takes no --strict: the plain command is the one to run.
    out += fmt::format("Drill into this summary with {}, {}, {}.\n", paint(Tint::Dim, "`corv cycles`"),
                       paint(Tint::Dim, "`corv dead`"), paint(Tint::Dim, "`corv twins`"));
    out += "\n";
    return out;
}

std::string health_json(const StructuralSummary& counts) {
    // Carries the same limits as the scope lines of the text output, for readers of the JSON. When
    // a check joins or leaves the summary, both places need the change.
    const nlohmann::json scope = {
        {"covered", {"cycles", "dead_exports", "exact_twin_groups"}},
        {"doctrine_note", "narrow OK on this surface does not imply broad OK across the repo"},
        {"not_covered",
         {"duplicate_export_groups (see `corv findings`)",
          "insights / huge files / missing handlers (see `corv insights`)",
          "barrel chaos / missing index.ts / inconsistent paths (see `corv twins`)",
          "coverage gaps (see `corv coverage`)", "route twins (see `corv routes`)"}}};
    // The doubled braces matter: nlohmann::json turns a list of key and value pairs into an
    // object, but a single {"total", n} would become a two-element array.
    const nlohmann::json document = {
        {"cycles",
         {{"high_risk", counts.cycle_kinds.breaking}, {"structural", counts.cycle_kinds.structural}, {"total", counts.cycles}}},
        {"dead_exports",
         {{"high_confidence", counts.dead_high}, {"low_confidence", counts.dead - counts.dead_high}, {"total", counts.dead}}},
        {"scope", scope},
        {"twins", {{"total", counts.twin_groups}}}};
    return json::value_to_text(document) + "\n";
}

}  // namespace

Exit run_health_command(const HealthCommand& command, const GlobalFlags& flags) {
    HandlerProgress progress = start_handler_progress(flags, "Running health check...");
    const std::string root = command.roots.empty() ? std::string(".") : command.roots.front();
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(root, flags);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }
    StructuralFindings found = findings::run_structural_checks(
        *snapshot, structural_checks_config(root, command.include_tests, flags));
    // The counts must be taken before the findings are moved away below. Dead files are labelled
    // by their last path component, so files of the same name in different directories look alike
    // in the top list.
    const StructuralSummary counts = findings::summarize_structural_findings(found, findings::DeadFileLabel::last_component);
    memory::leave_to_exit(std::move(found));
    memory::leave_to_exit(std::move(*snapshot));

    finish_handler_progress(progress, "Health check complete");
    // Colour is decided for stdout, where the report goes, and has no effect on the JSON.
    const output::Painter paint(platform::use_color(flags.color, platform::Stream::Stdout));
    platform::write_stdout(flags.json ? health_json(counts) : health_text(counts, paint));
    return Exit{0};
}

}  // namespace corv::cli
