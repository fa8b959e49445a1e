/*
 * Reports coverage gaps, a structural test coverage report, or both, from one snapshot. The flags
 * are first reduced to `gaps_wanted` and `tests_wanted`, at least one of which is true, and the
 * later steps follow that choice: the spinner text, the analysis, the summary line and the output
 * form. Gap filters are applied before the summary, so the count shown matches what is printed.
 */
#include "cli/commands/coverage.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands/snapshot_frame.h"
#include "common/text/unicode.h"
#include "findings/coverage/coverage_gaps.h"
#include "findings/coverage/coverage_printer.h"
#include "findings/coverage/test_coverage_report.h"
#include "platform/stdio.h"
#include "output/visible_text.h"

namespace corv::cli {

namespace findings = analyzer::findings;

namespace {

// The severity a --min-severity word names, in any case.
std::optional<findings::CoverageSeverity> severity_named(std::string_view word) {
    // Only the given word is lowered, so the names in the table must themselves be lower case to
    // match.
    const std::string lower = text::to_lower(word);
    for (std::size_t s = 0; s < findings::coverage_severity_names.size(); ++s) {
        // The index becomes the enumerator, so the name table must keep the order of
        // CoverageSeverity.
        if (findings::coverage_severity_names[s] == lower) return static_cast<findings::CoverageSeverity>(s);
    }
    return std::nullopt;
}

// Filters in place; the gaps that stay keep their order.
void keep_only(std::vector<findings::CoverageGap>& gaps, findings::CoverageGapKind kind) {
    std::erase_if(gaps, [kind](const findings::CoverageGap& gap) { return gap.kind != kind; });
}

std::string_view spinner_message(bool gaps_wanted, bool tests_wanted) {
    if (!tests_wanted) return "Analyzing test coverage gaps...";
    return gaps_wanted ? "Analyzing coverage (gaps + tests)..." : "Analyzing structural test coverage...";
}

}  // namespace

// Exits 2 for an unknown severity word and 1 when the snapshot or the JSON fails. Finding gaps is
// not a failure: the exit is still 0.
Exit run_coverage_command(const CoverageCommand& command, const GlobalFlags& flags) {
    // A word that names no severity would silently filter nothing; it is
    // refused before any snapshot work.
    std::optional<findings::CoverageSeverity> min_severity;
    if (command.min_severity) {
        min_severity = severity_named(*command.min_severity);
        if (!min_severity) {
            platform::write_stderr(fmt::format(
                "[corv][coverage] unknown --min-severity value '{}'. Valid: critical, high, medium, low\n",
                *command.min_severity));
            return Exit{2};
        }
    }
    const bool tests_wanted = command.tests;
    // Gaps are the default, and a gap filter asks for them too. No flags gives gaps only, --tests
    // alone gives the report only, and --tests with --handlers-only gives both.
    const bool gaps_wanted =
        command.gaps || !command.tests || command.handlers_only || command.events_only || command.min_severity;

    HandlerProgress progress = start_handler_progress(flags, spinner_message(gaps_wanted, tests_wanted));
    const std::string root = command.roots.empty() ? std::string(".") : command.roots.front();
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(root, flags);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }

    std::vector<findings::CoverageGap> gaps;
    if (gaps_wanted) {
        gaps = findings::find_coverage_gaps(*snapshot);
        if (command.handlers_only) keep_only(gaps, findings::CoverageGapKind::HandlerWithoutTest);
        if (command.events_only) keep_only(gaps, findings::CoverageGapKind::EventWithoutTest);
        if (min_severity) {
            // A greater value is a milder severity, so a minimum of high keeps critical and high
            // and drops medium and low.
            std::erase_if(gaps, [&](const findings::CoverageGap& gap) { return gap.severity > *min_severity; });
        }
    }
    std::optional<findings::TestCoverageReport> report;
    // Built from the whole snapshot; the gap filters above do not affect its percentage.
    if (tests_wanted) report = findings::build_test_coverage_report(*snapshot);

    if (gaps_wanted && report) {
        finish_handler_progress(progress,
                                fmt::format("Found {} gap(s), coverage {:.1f}%", gaps.size(), report->coverage_percent));
    } else if (report) {
        finish_handler_progress(progress, fmt::format("Coverage {:.1f}% ({} test file(s))", report->coverage_percent,
                                                      report->test_file_count));
    } else {
        finish_handler_progress(progress, fmt::format("Found {} coverage gap(s)", gaps.size()));
    }

    if (flags.json) {
        // Without a report the gaps must have been asked for, so the last branch needs no test of
        // its own. The error text below repeats the same three-way choice and has to stay in step
        // with it.
        Result<std::string> document = gaps_wanted && report ? findings::coverage_combined_json(gaps, *report)
                                       : report              ? findings::test_coverage_json(*report)
                                                             : findings::coverage_gaps_json(gaps);
        if (!document) {
            const std::string_view what = gaps_wanted && report ? "coverage output"
                                          : report              ? "test coverage"
                                                                : "coverage gaps";
            platform::write_stderr(
                fmt::format("[corv][error] Failed to serialize {}: {}\n", what, render_display(document.error())));
            return Exit{1};
        }
        platform::write_stdout(*document + "\n");
        return Exit{0};
    }
    std::string text;
    // The report comes first, and the blank line is added only when gaps follow it.
    if (report) text += findings::render_test_coverage_text(*report);
    if (gaps_wanted) {
        if (report) text += "\n";
        text += findings::render_coverage_gaps_text(gaps);
    }
    // Paths and names come from the repository.
    platform::write_stdout(output::visible_lines(text));
    return Exit{0};
}

}  // namespace corv::cli
