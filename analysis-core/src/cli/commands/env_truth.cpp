/*
 * Runs the environment audit for the given roots, prints it and turns chosen warnings into an exit
 * code. The snapshot is optional input: when it fails to load, the audit runs on a null pointer
 * instead. The report is narrowed before it is printed, and the gate walks the same narrowed
 * report. The table kFailOnRows ties together the texts accepted on the command line, the gate
 * kinds and the warning names each one matches.
 */
#include "cli/commands/env_truth.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

#include "common/paths/paths.h"
#include "findings/env_truth/env_audit.h"
#include "findings/env_truth/env_report_json.h"
#include "findings/env_truth/env_report_markdown.h"
#include "output/visible_text.h"
#include "platform/stdio.h"
#include "snapshot/project_root.h"
#include "snapshot/snapshot_store.h"

namespace corv::cli {

namespace {

namespace fs = std::filesystem;
using analyzer::findings::EnvTruthReport;
using analyzer::findings::EnvTruthWarning;

// One gate kind: the name printed when it matches, the option texts that select it, and the
// warning names it reacts to.
struct FailOnRow {
    EnvFailOnKind kind;
    std::string_view printed;
    std::initializer_list<std::string_view> texts;
    std::initializer_list<std::string_view> warning_kinds;  // empty: every kind
};
// The order must follow EnvFailOnKind, because row_of uses the enum value as the index. Rows may
// overlap: sealed_secret_suspected_stale satisfies both of the first two kinds.
const std::array<FailOnRow, 6> kFailOnRows{{
    {EnvFailOnKind::StaleSealedOverridesFreshPlain, "StaleSealedOverridesFreshPlain",
     {"stale-sealed-overrides-fresh-plain"}, {"sealed_secret_suspected_stale"}},
    {EnvFailOnKind::StaleOverridesFresh, "StaleOverridesFresh", {"stale-overrides-fresh"},
     {"stale_overrides_fresh", "sealed_secret_suspected_stale"}},
    {EnvFailOnKind::MultiSourceMismatch, "MultiSourceMismatch", {"multi-source-mismatch"},
     {"multi_source_value_mismatch"}},
    {EnvFailOnKind::OrphanCodeReference, "OrphanCodeReference", {"orphan-code-reference"}, {"orphan_code_reference"}},
    {EnvFailOnKind::OrphanDeclaration, "OrphanDeclaration", {"orphan-declaration"}, {"orphan_declaration"}},
    {EnvFailOnKind::AnyWarning, "AnyWarning", {"any", "any-warning"}, {}},
}};

const FailOnRow& row_of(EnvFailOnKind kind) { return kFailOnRows[static_cast<std::size_t>(kind)]; }

// Compares by the warning's kind name, so the strings in the table have to equal those from
// kind_name_of. The empty list of AnyWarning accepts every warning.
bool matches(EnvFailOnKind kind, const EnvTruthWarning& warning) {
    const FailOnRow& row = row_of(kind);
    return row.warning_kinds.size() == 0 ||
           std::ranges::find(row.warning_kinds, analyzer::findings::kind_name_of(warning)) != row.warning_kinds.end();
}

// Keeps one variable and drops the orphan list on request; the summary
// still describes the whole audit.
void narrow(EnvTruthReport& report, const EnvTruthCommand& command) {
    // Exact name comparison. As the gate reads the declarations left here, naming one variable
    // also limits the gate to it.
    if (command.name) {
        std::erase_if(report.declarations, [&](const auto& declaration) { return declaration.name != *command.name; });
        std::erase_if(report.orphan_reads, [&](const auto& orphan) { return orphan.name != *command.name; });
    }
    if (!command.include_orphans) report.orphan_reads.clear();
}

}  // namespace

// Stops at the first unknown text and returns it along with the kinds found so far, so a caller
// has to test unknown before using kinds. Repeated texts give repeated kinds, which do no harm
// since the gate ends at its first match.
FailOnKinds parse_fail_on_kinds(const std::vector<std::string>& texts) {
    FailOnKinds parsed;
    for (const std::string& text : texts) {
        const auto row = std::ranges::find_if(kFailOnRows, [&](const FailOnRow& candidate) {
            return std::ranges::find(candidate.texts, text) != candidate.texts.end();
        });
        if (row == kFailOnRows.end()) {
            parsed.unknown = text;
            return parsed;
        }
        parsed.kinds.push_back(row->kind);
    }
    return parsed;
}

Exit run_env_truth_command(const EnvTruthCommand& command, const GlobalFlags& flags) {
    std::vector<std::string> roots = command.roots;
    if (roots.empty()) roots.emplace_back(".");
    std::vector<fs::path> native_roots;
    for (const std::string& root : roots) native_roots.push_back(paths::to_native(root));
    const fs::path project_root = snapshot::pick_project_root(native_roots, false);

    Result<snapshot::Snapshot> loaded = snapshot::load_snapshot(project_root);
    // A failed load is only a notice, and quiet drops it; the audit goes on.
    if (!loaded && !flags.quiet) {
        platform::write_stderr("[corv][env-truth] snapshot not loaded (" + render_display(loaded.error()) +
                               "); proceeding with declaration-only audit\n");
    }
    const std::optional<analyzer::findings::EnvTruthConfig> config =
        analyzer::findings::read_env_truth_config(project_root);
    // The option wins over the configuration, and the configuration over the default of 7. With no
    // option and 14 in the configuration the threshold is 14.
    const std::uint32_t threshold =
        command.stale_threshold_days.value_or(config ? config->stale_threshold_days.value_or(7) : 7);

    EnvTruthReport report = analyzer::findings::run_env_truth(
        {.roots = roots, .paths = command.paths, .config = config, .stale_threshold_days = threshold, .quiet = flags.quiet},
        loaded ? &*loaded : nullptr);
    narrow(report, command);

    // A gate kind that names nothing ends the command before any report is printed.
    const FailOnKinds fail_on = parse_fail_on_kinds(command.fail_on);
    // Reported even under quiet, with the same exit code 2 as a gate that matched.
    if (fail_on.unknown) {
        platform::write_stderr("[corv][env-truth] unknown --fail-on kind '" + output::visible(*fail_on.unknown) +
                               "'. Allowed: stale-sealed-overrides-fresh-plain, stale-overrides-fresh, "
                               "multi-source-mismatch, orphan-code-reference, orphan-declaration, any\n");
        return Exit{2};
    }

    if (flags.json) {
        platform::write_stdout(analyzer::findings::render_env_truth_json(report) + "\n");
    } else {
        // The Markdown passes through output::visible_lines before it is written; the JSON is
        // written as rendered.
        platform::write_stdout(output::visible_lines(analyzer::findings::render_env_truth_markdown(report)));
    }

    // Runs after the report has been printed, so a failing gate still leaves the full output on
    // stdout. The first match in declaration order decides, and just that one is named.
    for (const auto& declaration : report.declarations) {
        for (const EnvTruthWarning& warning : declaration.precedence_warnings) {
            for (EnvFailOnKind kind : fail_on.kinds) {
                if (!matches(kind, warning)) continue;
                // Quiet silences the message but not the exit code.
                if (!flags.quiet) {
                    platform::write_stderr("[corv][env-truth] --fail-on " + std::string(row_of(kind).printed) +
                                           " matched on '" + output::visible(declaration.name) + "' — exiting 2\n");
                }
                return Exit{2};
            }
        }
    }
    return Exit{0};
}

}  // namespace corv::cli
