/*
 * Checks a snapshot for lint issues and reports them in one of three forms: text lines, a JSON
 * document or SARIF. Roots are validated before the snapshot is loaded; the issues are then
 * gathered into one LintIssues, which feeds the report lines, the total and the documents alike.
 * Many of its entries point into the snapshot, so the snapshot has to stay alive and unmoved until
 * the last output. The total decides the exit status only under --fail.
 */
#include "cli/commands/lint.h"

#include <filesystem>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "cli/commands/lint_issues.h"
#include "cli/commands/snapshot_frame.h"
#include "findings/event_bridges/event_contracts.h"
#include "findings/event_bridges/event_roles.h"
#include "findings/findings_payload/file_lints.h"
#include "findings/sarif/sarif_report.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace fs = std::filesystem;

namespace {

using analyzer::findings::CommandGap;
using analyzer::lint::LintFinding;

// These limits shorten the report lines only; the totals, the JSON and the SARIF input take the
// full lists.
constexpr std::size_t kListedOrphans = 5;
constexpr std::size_t kListedEntrypoints = 10;
constexpr std::size_t kListedLintIssues = 10;

// Report lines are the answer, on stdout, unless the run is silent; beside
// a JSON document they go to stderr.
struct LintReport {
    // Wins over beside_json: a silent report writes to neither stream.
    bool silent = false;
    bool beside_json = false;
    void line(const std::string& text) const {
        if (silent) return;
        // The line break is added after the text has been made visible, so it always ends the
        // line.
        const std::string shown = output::visible_lines(text) + "\n";
        beside_json ? platform::write_stderr(shown) : platform::write_stdout(shown);
    }
};

// Collects every bad root instead of stopping at the first, so that one run names them all.
std::vector<std::string> invalid_roots(const std::vector<std::string>& roots) {
    std::vector<std::string> invalid;
    for (const std::string& root : roots) {
        std::error_code error;
        // status() fills `error` before it is tested here. A root that cannot be examined is
        // invalid like one that is absent, while a plain file passes, because only existence is
        // asked for.
        if (!fs::exists(fs::status(root, error)) || error) invalid.push_back(root);
    }
    return invalid;
}

std::vector<CommandGap> missing_handlers(const snapshot::Snapshot& snapshot) {
    std::vector<CommandGap> gaps;
    for (const snapshot::CommandBridge& bridge : snapshot.command_bridges) {
        // Both conditions are needed: a command with neither handler nor call is not a gap. The
        // gap's locations are the frontend calls, the places that would fail.
        if (!bridge.has_handler && bridge.is_called) gaps.push_back({.name = bridge.name, .locations = bridge.frontend_calls});
    }
    return gaps;
}

// Returns pointers into snapshot.event_bridges, in its order. A bridge that meets both tests is
// still added once, so it counts as one issue.
std::vector<const snapshot::EventBridge*> orphan_events(const snapshot::Snapshot& snapshot) {
    std::vector<const snapshot::EventBridge*> orphans;
    for (const snapshot::EventBridge& bridge : snapshot.event_bridges) {
        if (analyzer::findings::is_ghost_event(bridge) || analyzer::findings::is_orphan_listener_event(bridge)) {
            orphans.push_back(&bridge);
        }
    }
    return orphans;
}

void report_orphan_events(const std::vector<const snapshot::EventBridge*>& orphans, const LintReport& report) {
    if (orphans.empty()) return;
    report.line(fmt::format("[corv][lint] {} orphan events:", orphans.size()));
    // With 7 orphans, 5 are listed and the closing line says "... and 2 more"; with exactly 5
    // there is no closing line.
    for (std::size_t i = 0; i < orphans.size() && i < kListedOrphans; ++i) {
        // An orphan lacks one side: if nothing emits it, that is the reason given, otherwise the
        // listeners are what is missing. lint_issues_json uses the same test, so keep the two in
        // step.
        report.line(fmt::format("  - {} ({})", orphans[i]->name,
                                orphans[i]->emits.empty() ? "no emitters" : "no listeners"));
    }
    if (orphans.size() > kListedOrphans) report.line(fmt::format("  ... and {} more", orphans.size() - kListedOrphans));
}

void report_entrypoints(const snapshot::SnapshotMetadata& metadata, const LintReport& report) {
    const std::vector<snapshot::EntrypointSummary>& entries = metadata.entrypoints;
    if (entries.empty()) {
        report.line("[corv][lint] No entrypoints detected");
    } else {
        report.line(fmt::format("[corv][lint] Entrypoints ({}):", entries.size()));
        for (std::size_t i = 0; i < entries.size() && i < kListedEntrypoints; ++i) {
            report.line(fmt::format("  - {} ({})", entries[i].path,
                                    entries[i].kinds.empty() ? "unknown" : fmt::format("{}", fmt::join(entries[i].kinds, ", "))));
        }
        if (entries.size() > kListedEntrypoints) {
            report.line(fmt::format("  ... and {} more", entries.size() - kListedEntrypoints));
        }
    }
    const snapshot::EntrypointDriftSummary& drift = metadata.entrypoint_drift;
    // Drift is looked at even when no entry points were detected, since a declared one may be
    // missing. The count covers the same four lists that are printed below, so the heading never
    // stands alone.
    if (entrypoint_drift_count(drift) == 0) {
        report.line("[corv][lint] No entrypoint drift detected");
        return;
    }
    report.line("[corv][lint] Entrypoint drift detected:");
    // The drift lists are printed in full, unlike the entry points above.
    for (const auto& item : drift.declared_missing) report.line(fmt::format("  - missing: {} ({})", item.path, item.source));
    for (const auto& item : drift.declared_without_marker) {
        report.line(fmt::format("  - no marker: {} ({})", item.path, item.source));
    }
    for (const auto& item : drift.declared_unresolved) {
        report.line(fmt::format("  - unresolved: {} ({})", item.path, item.source));
    }
    // These were found in code and not declared, so there is no declaring source to print.
    for (const auto& item : drift.code_only_entrypoints) report.line(fmt::format("  - code-only: {}", item.path));
}

// `kind` is only the word in the heading. Without with_column the position ends at the line, as in
// "a.tsx:12 message" against "a.ts:12:5 message".
void report_lint_issues(const std::vector<LintFinding>& issues, std::string_view kind, bool with_column,
                        const LintReport& report) {
    if (issues.empty()) return;
    report.line(fmt::format("[corv][lint] {} {} lint issue(s)", issues.size(), kind));
    for (std::size_t i = 0; i < issues.size() && i < kListedLintIssues; ++i) {
        const LintFinding& issue = issues[i];
        report.line(with_column ? fmt::format("  - {}:{}:{} {}", issue.file, issue.line, issue.column, issue.message)
                                : fmt::format("  - {}:{} {}", issue.file, issue.line, issue.message));
    }
    if (issues.size() > kListedLintIssues) report.line(fmt::format("  ... and {} more", issues.size() - kListedLintIssues));
}

}  // namespace

Exit run_lint_command(const LintCommand& command, const GlobalFlags& flags) {
    const bool sarif = command.sarif;
    const bool fail = command.fail;
    // SARIF has stdout to itself, so it silences the report as --quiet does. Under --json the
    // lines move to stderr and leave stdout to the document.
    const LintReport report{.silent = sarif || flags.quiet, .beside_json = flags.json};
    // Only progress and snapshot loading see this copy; the choice of output further down still
    // reads the flags as given.
    GlobalFlags quiet_flags = flags;
    if (sarif) quiet_flags.quiet = true;
    HandlerProgress progress = start_handler_progress(quiet_flags, "Running lint checks...");

    const std::vector<std::string> roots = command.paths.empty() ? std::vector<std::string>{"."} : command.paths;
    // Bad roots end with status 2, apart from the 1 used for a failed load or for issues under
    // --fail. In a silent run that status is the only sign.
    if (const std::vector<std::string> invalid = invalid_roots(roots); !invalid.empty()) {
        if (progress.spinner) progress.spinner->finish_and_clear();
        std::string text = "[corv][lint] Invalid root path(s):";
        for (const std::string& root : invalid) text += "\n  - " + root;
        if (!report.silent) platform::write_stderr(output::visible_lines(text) + "\n");
        return Exit{2};
    }
    Result<snapshot::Snapshot> snapshot =
        load_snapshot_for_roots(std::vector<fs::path>(roots.begin(), roots.end()), quiet_flags, false);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }

    // Plain `lint` runs the checks that --fail gates on; only --fail turns
    // what they find into the exit status. --tauri alone leaves events out.
    const bool count_orphans = fail || !command.tauri;
    // Orphan events are gathered in any case and left out later through count_orphans. A null
    // drift pointer means the check was not asked for, and it then adds nothing to the total.
    LintIssues issues{.missing_handlers = missing_handlers(*snapshot),
                      .orphan_events = orphan_events(*snapshot),
                      .entrypoint_drift = command.entrypoints ? &snapshot->metadata.entrypoint_drift : nullptr,
                      .file_lints = {}};
    if (!issues.missing_handlers.empty()) {
        report.line(fmt::format("[corv][lint] {} missing Tauri handlers:", issues.missing_handlers.size()));
        for (const CommandGap& gap : issues.missing_handlers) report.line("  - " + gap.name);
    }
    if (count_orphans) report_orphan_events(issues.orphan_events, report);
    // Built for SARIF alone, and declared at this level because SarifInputs keeps a pointer to it
    // until the text is written.
    const nlohmann::json events =
        sarif ? analyzer::findings::event_contracts_json(analyzer::findings::find_event_contracts(*snapshot))
              : nlohmann::json::object();
    if (command.entrypoints) report_entrypoints(snapshot->metadata, report);

    const analyzer::findings::LintSelection selection{.ts = command.ts || command.deep,
                                                      .react = command.react || command.deep,
                                                      .memory = command.memory || command.deep};
    if (selection.ts || selection.react || selection.memory) {
        std::vector<fs::path> bases(snapshot->metadata.roots.begin(), snapshot->metadata.roots.end());
        // A snapshot that records no roots is linted relative to the current directory.
        if (bases.empty()) bases.emplace_back(".");
        issues.file_lints = analyzer::findings::run_file_lints(snapshot->files, bases, selection);
        // Has to come before the reports, the JSON and the SARIF, so that all of them show the
        // same file names.
        analyzer::findings::name_files_as_recorded(issues.file_lints, bases);
        report_lint_issues(issues.file_lints.ts, "TypeScript", true, report);
        report_lint_issues(issues.file_lints.react, "React", false, report);
        report_lint_issues(issues.file_lints.memory, "Memory", false, report);
    }
    const std::uint64_t total = lint_issue_total(issues, count_orphans);

    // The total is given once: by the spinner if there is one, else inside the JSON, else as a
    // text line. --sarif takes precedence over --json, while --quiet does not suppress the JSON
    // document.
    if (progress.spinner) {
        if (total == 0) {
            finish_handler_progress(progress, "No issues found");
        } else {
            finish_handler_progress_with_warning(progress, fmt::format("Found {} issue(s)", total));
        }
    } else if (flags.json && !sarif) {
        platform::write_stdout(lint_issues_json(issues, count_orphans));
    } else if (!report.silent) {
        platform::write_stdout(total == 0 ? std::string("[corv][lint] No issues found\n")
                                          : fmt::format("[corv][lint] Found {} issue(s)\n", total));
    }
    if (sarif) {
        analyzer::findings::SarifInputs inputs;
        inputs.missing_handlers = issues.missing_handlers;
        inputs.pipeline_summary = &events;
        inputs.snapshot = &*snapshot;
        // SARIF takes one flat list, joined in the order TypeScript, React, memory.
        std::vector<LintFinding> file_lints = issues.file_lints.ts;
        file_lints.insert(file_lints.end(), issues.file_lints.react.begin(), issues.file_lints.react.end());
        file_lints.insert(file_lints.end(), issues.file_lints.memory.begin(), issues.file_lints.memory.end());
        inputs.lint_findings = file_lints;
        platform::write_stdout(analyzer::findings::sarif_to_text(inputs));
    }
    // Without --fail the status is 0 however many issues were found.
    return Exit{fail && total != 0 ? 1U : 0U};
}

}  // namespace corv::cli
