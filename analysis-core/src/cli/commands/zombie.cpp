/*
 * Resolves one snapshot for the first root given, gathers three kinds of findings from it into a
 * `ZombieReport`, and renders that record as JSON or as text. The JSON holds every gathered
 * finding, while the text cuts its dead export and orphan file lists to `kListed` rows and keeps
 * the full counts in the headings. Gathering has to finish before the snapshot is handed away;
 * both renderers take the report alone.
 */
#include "cli/commands/zombie.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "cli/commands/snapshot_frame.h"
#include "cli/commands/structural_checks.h"
#include "cli/commands/unused_code.h"
#include "common/json/value_writer.h"
#include "common/memory/leave_to_exit.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace findings = analyzer::findings;
using output::visible;

namespace {

// Limits the text report only; `zombie_json` never reads it.
constexpr std::size_t kListed = 10;

// `orphan_loc` is not derived from `orphans` here: whoever fills the list must also set the sum,
// or the headings and the JSON summary disagree with the rows.
struct ZombieReport {
    std::vector<findings::DeadExport> dead;
    std::vector<OrphanFile> orphans;
    std::vector<ShadowExport> shadows;
    std::uint64_t orphan_loc = 0;
    // Counts entries, not lines or locations: 12 dead exports, 3 orphans and 1 shadow with 5
    // locations give 16. The lists are not matched against each other, so a symbol in two of them
    // counts twice.
    std::uint64_t total() const { return dead.size() + orphans.size() + shadows.size(); }
};

std::string zombie_json(const ZombieReport& report) {
    nlohmann::json dead = nlohmann::json::array();
    for (const findings::DeadExport& entry : report.dead) {
        // nlohmann::json turns a brace list of string-led pairs into an object, so each push adds
        // one object. An entry without a line keeps its `line` key, with null as the value.
        dead.push_back({{"confidence", entry.confidence},
                        {"file", entry.file},
                        {"line", entry.line ? nlohmann::json(*entry.line) : nlohmann::json(nullptr)},
                        {"symbol", entry.symbol}});
    }
    nlohmann::json orphans = nlohmann::json::array();
    for (const OrphanFile& orphan : report.orphans) orphans.push_back({{"loc", orphan.loc}, {"path", orphan.path}});
    nlohmann::json shadows = nlohmann::json::array();
    for (const ShadowExport& shadow : report.shadows) {
        shadows.push_back({{"dead_locations", shadow.dead_locations},
                           {"symbol", shadow.name},
                           {"total_locations", shadow.total_locations}});
    }
    const nlohmann::json document = {{"dead_exports", dead},
                                     {"orphan_files", orphans},
                                     {"shadow_exports", shadows},
                                     {"summary",
                                      {{"dead_exports_count", report.dead.size()},
                                       {"orphan_files_count", report.orphans.size()},
                                       {"orphan_files_loc", report.orphan_loc},
                                       {"shadow_exports_count", report.shadows.size()},
                                       {"total_zombie_items", report.total()}}}};
    return json::value_to_text(document) + "\n";
}

// Completes a list cut at `kListed`, so it needs the full count, not the number of rows printed:
// 13 gives "... and 3 more", while 10 or fewer add nothing.
void append_more(std::string& out, std::size_t count) {
    if (count > kListed) out += fmt::format("  ... and {} more\n", count - kListed);
}

std::string zombie_text(const ZombieReport& report) {
    std::string out = "\n=== Zombie Code Report ===\n\n";
    out += fmt::format("Dead Exports ({}):\n", report.dead.size());
    for (std::size_t i = 0; i < report.dead.size() && i < kListed; ++i) {
        const findings::DeadExport& entry = report.dead[i];
        // File and symbol come from the scanned code, so they pass through `visible` before they
        // reach a terminal. A missing line prints as "?".
        out += fmt::format("  {}:{}  {} [{}]\n", visible(entry.file), entry.line ? std::to_string(*entry.line) : "?",
                           visible(entry.symbol), entry.confidence);
    }
    append_more(out, report.dead.size());
    if (report.dead.empty()) out += "  (none)\n";

    out += fmt::format("\nOrphan Files (0 importers, {} files, {} LOC):\n", report.orphans.size(), report.orphan_loc);
    for (std::size_t i = 0; i < report.orphans.size() && i < kListed; ++i) {
        out += fmt::format("  {} ({} LOC)\n", visible(report.orphans[i].path), report.orphans[i].loc);
    }
    append_more(out, report.orphans.size());
    if (report.orphans.empty()) out += "  (none)\n";

    // This section is rendered by a shared helper, so `kListed` is not applied to it here.
    out += shadow_exports_text(report.shadows);

    // The line count covers orphan files alone; dead exports and shadows raise the item total but
    // add no lines.
    out += fmt::format("\nTotal: {} zombie items, ~{} LOC to review\n\n", report.total(), report.orphan_loc);
    return out;
}

}  // namespace

Exit run_zombie_command(const ZombieCommand& command, const GlobalFlags& flags) {
    // Goes to stderr, so the JSON on stdout stays parseable, and is written whatever the flags
    // say.
    platform::write_stderr("[DEPRECATED] 'corv zombie' will be removed in a future release. Use: corv twins --dead-only\n");
    HandlerProgress progress = start_handler_progress(flags, "Hunting for zombie code...");
    // Only the first root is read; without roots the current directory is used.
    const std::string root = command.roots.empty() ? std::string(".") : command.roots.front();
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(root, flags);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }

    const analyzer::findings::StructuralChecksConfig checks = structural_checks_config(root, command.include_tests, flags);
    ZombieReport report;
    report.dead = analyzer::findings::quick_check_dead_exports(*snapshot, checks);
    report.orphans = sorted_orphan_files(*snapshot, command.include_tests);
    report.orphan_loc = total_loc(report.orphans);
    // Shadow exports are derived from the twins, which use the same `checks` as the dead exports,
    // so both lists follow one configuration.
    report.shadows = find_shadow_exports(analyzer::findings::quick_check_twins(*snapshot, checks), snapshot->files,
                                         command.include_tests);
    // Moves the contents out, so every read of the snapshot must stand above this line.
    memory::leave_to_exit(std::move(*snapshot));

    finish_handler_progress(progress, fmt::format("Found {} dead exports, {} orphan files, {} shadow exports",
                                                  report.dead.size(), report.orphans.size(), report.shadows.size()));
    platform::write_stdout(flags.json ? zombie_json(report) : zombie_text(report));
    return Exit{0};
}

}  // namespace corv::cli
