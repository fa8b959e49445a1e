/*
 * Prints a one-page diagnosis of one root. run_doctor_diagnostics() loads the snapshot, diagnose()
 * derives the findings, the ignore suggestions and two totals, and the section functions turn
 * these into text, empty where there is nothing to show. The page is gathered in one string and
 * written at the end, except when suggestions are applied: then the first part is written
 * beforehand. Findings do not affect the exit status, nor does a failed write of the ignore file;
 * only a snapshot that cannot be resolved gives 1.
 */
#include "cli/commands/doctor_diagnostics.h"

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/commands/handler_helpers.h"
#include "cli/commands/ignore_suggestions.h"
#include "cli/commands/snapshot_frame.h"
#include "cli/commands/structural_checks.h"
#include "common/memory/leave_to_exit.h"
#include "output/paint.h"
#include "output/visible_text.h"
#include "platform/stdio.h"
#include "platform/terminal.h"

namespace corv::cli {

namespace fs = std::filesystem;
namespace findings = analyzer::findings;
using output::Tint;
using output::visible;

namespace {

// These limits shorten the lists only; the headings and the "...and N more" lines count from the
// full totals.
constexpr std::size_t kListedCycles = 3;
constexpr std::size_t kListedDead = 5;
constexpr std::size_t kListedTwins = 3;

struct Diagnosis {
    StructuralFindings structure;
    std::vector<IgnoreSuggestion> suggestions;
    std::uint64_t auto_fixable = 0;
    std::uint64_t need_review = 0;
};

Diagnosis diagnose(const snapshot::Snapshot& snapshot, const std::string& root, bool include_tests,
                   const GlobalFlags& flags) {
    Diagnosis found;
    found.structure = analyzer::findings::run_structural_checks(snapshot, structural_checks_config(root, include_tests, flags));
    const StructuralFindings& structure = found.structure;
    found.suggestions = suggest_ignore_patterns(structure.twins);
    std::uint64_t with_pattern = 0;
    // Counted per twin group and not from the suggestion list, so each group lands in exactly one
    // of the two totals below.
    for (const findings::ExactTwin& twin : structure.twins) with_pattern += suggested_pattern(twin) ? 1 : 0;
    found.auto_fixable = structure.dead_high + (structure.twins.size() - with_pattern);
    // The counts are unsigned, so dead_high must never exceed the number of dead exports, or the
    // difference would wrap to a huge value.
    found.need_review = structure.cycle_kinds.breaking + (structure.dead.size() - structure.dead_high) + with_pattern;
    return found;
}

std::string cycles_section(const StructuralFindings& found, const output::Painter& paint) {
    if (found.cycles.empty()) return "";
    const bool colored = paint.colored();
    std::string out = fmt::format("{} ({} total):\n", paint(Tint::Bold, "Circular Imports"),
                                  cyan_count(found.cycle_kinds.total(), colored));
    if (found.cycle_kinds.breaking > 0) {
        out += fmt::format("  {} {} (breaking)\n", paint(Tint::Red, std::to_string(found.cycle_kinds.breaking)),
                           paint(Tint::Red, "high-risk cycles"));
        std::size_t listed = 0;
        for (const findings::CycleClassification& cycle : found.cycles) {
            // Cycles of other kinds are passed over without using up a number, so the list runs 1
            // to 3 over breaking cycles even when others stand between them.
            if (cycle.compilability != findings::Compilability::Breaking || listed == kListedCycles) continue;
            ++listed;
            // A cycle always has nodes; "unknown" keeps a broken record from crashing the listing.
            const std::string first = cycle.nodes.empty() ? "unknown" : visible(cycle.nodes.front());
            out += fmt::format("    {}. {} -> {} files\n", listed, paint(Tint::Cyan, first), cycle.nodes.size());
        }
        // The remainder comes from the classified count, not from the loop: 5 breaking cycles list
        // 3 and print "...and 2 more". That count must therefore agree with the records in
        // `cycles`.
        if (found.cycle_kinds.breaking > kListedCycles) {
            out += fmt::format("    {} {} more\n", paint(Tint::Dim, "...and"), found.cycle_kinds.breaking - kListedCycles);
        }
    }
    if (found.cycle_kinds.structural > 0) {
        out += fmt::format("  {} {} (warnings)\n", paint(Tint::Yellow, std::to_string(found.cycle_kinds.structural)),
                           paint(Tint::Yellow, "structural cycles"));
    }
    out += fmt::format("  Run {} for details\n\n", paint(Tint::Dim, "`corv cycles`"));
    return out;
}

std::string dead_section(const StructuralFindings& found, const output::Painter& paint) {
    if (found.dead.empty()) return "";
    std::string out = fmt::format("{} ({} total):\n", paint(Tint::Bold, "Dead Exports"),
                                  cyan_count(found.dead.size(), paint.colored()));
    out += fmt::format("  {} {} (safe to remove)\n", paint(Tint::Green, std::to_string(found.dead_high)),
                       paint(Tint::Green, "high confidence"));
    std::size_t listed = 0;
    for (const findings::DeadExport& entry : found.dead) {
        // The test must match the rule behind dead_high, since the heading and the remainder use
        // that count while this loop picks the entries.
        if (entry.confidence != "high" || listed == kListedDead) continue;
        ++listed;
        out += fmt::format("    {}. {}:{} - {}\n", listed, paint(Tint::Cyan, visible(entry.file)),
                           entry.line ? std::to_string(*entry.line) : "?", paint(Tint::Magenta, visible(entry.symbol)));
    }
    if (found.dead_high > kListedDead) {
        out += fmt::format("    {} {} more\n", paint(Tint::Dim, "...and"), found.dead_high - kListedDead);
    }
    // Whatever is not high confidence falls in here. With 8 dead exports, 6 of them high, the
    // section lists 5, prints "...and 1 more" and then 2 that need review.
    if (const std::uint64_t low = found.dead.size() - found.dead_high; low > 0) {
        out += fmt::format("  {} {} (needs review)\n", paint(Tint::Yellow, std::to_string(low)),
                           paint(Tint::Yellow, "low confidence"));
    }
    out += fmt::format("  Run {} for full list\n\n", paint(Tint::Dim, "`corv dead`"));
    return out;
}

std::string twins_section(const StructuralFindings& found, const output::Painter& paint) {
    if (found.twins.empty()) return "";
    std::string out = fmt::format("{} ({} groups):\n", paint(Tint::Bold, "Duplicate Symbols"),
                                  cyan_count(found.twins.size(), paint.colored()));
    // No filter is applied, so the first three groups are shown in the order the checks returned
    // them; 7 groups leave "...and 4 more groups".
    for (std::size_t i = 0; i < found.twins.size() && i < kListedTwins; ++i) {
        out += fmt::format("    {}. {} appears in {} files\n", i + 1,
                           paint(Tint::Magenta, "'" + visible(found.twins[i].name) + "'"),
                           cyan_count(found.twins[i].locations.size(), paint.colored()));
    }
    if (found.twins.size() > kListedTwins) {
        out += fmt::format("    {} {} more groups\n", paint(Tint::Dim, "...and"), found.twins.size() - kListedTwins);
    }
    out += fmt::format("  Run {} for details\n\n", paint(Tint::Dim, "`corv twins`"));
    return out;
}

// The application's outcome; the lines go to stdout except the failure.
std::string apply_section(const fs::path& root, const Diagnosis& found, const std::vector<snapshot::FileAnalysis>& files,
                          const output::Painter& paint) {
    std::string out = fmt::format("\n{}...\n", paint(Tint::Blue, "Applying suppressions to .corvignore"));
    Result<AppliedSuggestions> applied = apply_ignore_suggestions(root, found.suggestions, files);
    if (!applied) {
        // The heading is written here so that it comes before the error on stderr, and `out` is
        // then cleared so that the caller does not print it a second time.
        platform::write_stdout(out);
        out.clear();
        platform::write_stderr(paint(Tint::Red, "Failed to write .corvignore") + "\n");
        return out;
    }
    for (const std::string& pattern : applied->already_present) out += "  already present: " + pattern + "\n";
    // A withheld pattern was not written because it would also hide files beyond the ones it was
    // suggested for; the count tells the user how many.
    for (const WithheldPattern& withheld : applied->withheld) {
        out += fmt::format("  {} {} would also hide {} other files; add it by hand if that is intended\n",
                           paint(Tint::Yellow, "not applied:"), withheld.pattern, withheld.hidden_files);
    }
    const std::string path = visible((root / ".corvignore").string());
    // An empty `written` list is no failure: the patterns may all have been present already or
    // withheld, as the lines above it show.
    out += applied->written.empty() ? fmt::format("No new suppressions written to {}\n", paint(Tint::Cyan, path))
                                    : fmt::format("{} {}\n", paint(Tint::Green, "Suppressions written to"),
                                                  paint(Tint::Cyan, path));
    return out;
}

}  // namespace

Exit run_doctor_diagnostics(const DoctorCommand& command, const GlobalFlags& flags) {
    HandlerProgress progress = start_handler_progress(flags, "Running diagnostics...");
    // One root is diagnosed, the first one given, or the current directory when there is none.
    const std::string root = command.roots.empty() ? std::string(".") : command.roots.front();
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(root, flags);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }
    const Diagnosis found = diagnose(*snapshot, root, command.include_tests, flags);
    // Progress ends before the page is put together, so it does not run into the text on stdout.
    finish_handler_progress(progress, "Diagnostics complete");

    const output::Painter paint(platform::use_color(flags.color, platform::Stream::Stdout));
    const bool colored = paint.colored();
    std::string out = fmt::format("\n{}\n\n", paint(Tint::Bold, "=== Doctor Diagnostics ==="));
    out += fmt::format("Found {} issues: {} auto-fixable, {} need review\n\n",
                       cyan_count(found.auto_fixable + found.need_review, colored),
                       paint(Tint::Green, std::to_string(found.auto_fixable)),
                       paint(Tint::Yellow, std::to_string(found.need_review)));
    out += cycles_section(found.structure, paint) + dead_section(found.structure, paint) +
           twins_section(found.structure, paint);
    if (!found.suggestions.empty()) {
        out += fmt::format("{} for false positives:\n", paint(Tint::Bold, "Suggested .corvignore entries"));
        for (const IgnoreSuggestion& suggestion : found.suggestions) out += "  " + paint(Tint::Cyan, suggestion.pattern) + "\n";
        if (command.apply_suppressions) {
            // What has been gathered so far goes out before the ignore file is touched. `out` is
            // then replaced by the text of apply_section(), so no part is printed twice.
            platform::write_stdout(out);
            std::error_code ignored;
            // Resolving the root turns "." into a full path, so the message names the exact
            // .corvignore that was written.
            out = apply_section(fs::weakly_canonical(fs::path(root), ignored), found, snapshot->files, paint);
        } else {
            out += fmt::format("\nRun with {} to automatically add these\n", paint(Tint::Blue, "--apply-suppressions"));
        }
        out += "\n";
    }
    // This must stay behind apply_section(), the last reader of snapshot->files; the steps below
    // use only the counts held in `found`.
    memory::leave_to_exit(std::move(*snapshot));
    out += fmt::format("{}:\n", paint(Tint::Bold, "Next steps"));
    if (found.auto_fixable > 0) {
        out += fmt::format("  1. Review {} dead exports and remove if safe\n", paint(Tint::Green, "high-confidence"));
        out += "  2. Run tests after each removal to ensure nothing breaks\n";
    }
    if (found.need_review > 0) {
        out += fmt::format("  3. Investigate {} findings manually\n", paint(Tint::Yellow, "low-confidence"));
    }
    // Breaking cycles are part of need_review, so this step never appears without step 3.
    if (found.structure.cycle_kinds.breaking > 0) {
        out += fmt::format("  4. Break {} using dependency injection or interfaces\n", paint(Tint::Red, "circular imports"));
    }
    out += "\n";
    platform::write_stdout(out);
    return Exit{0};
}

}  // namespace corv::cli
