/*
 * Builds one context pack from a snapshot and prints it as a pill, full Markdown or JSON,
 * overlapping the slow reads where it can. The stages run in a fixed order over the same pack:
 * obtain the snapshot, resolve the scope, choose targets, assemble, probe the memory tool, write
 * the atlas, perhaps write the HTML report, then render. The probe looks at the memory rows and
 * the atlas and renderers take the finished pack, so they have to follow assembly. Progress,
 * warnings and errors written here go to stderr, which leaves stdout to the pack.
 */
#include "cli/commands/context.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <variant>
#include <algorithm>

#include "artifacts/analysis_artifacts.h"
#include "artifacts/context_atlas.h"
#include "cli/commands/context_human_artifacts.h"
#include "cli/scan_config_from_options.h"
#include "common/memory/leave_to_exit.h"
#include "findings/context/authority_filing.h"
#include "findings/context/context_pack_markdown.h"
#include "findings/context/context_pill_markdown.h"
#include "findings/context/pack_assembly.h"
#include "findings/context/repo_activity.h"
#include "findings/context/repo_git_facts.h"
#include "findings/context/request_targets.h"
#include "findings/context/scope_resolution.h"
#include "findings/context/sorrel_cli.h"
#include "output/visible_text.h"
#include "platform/stdio.h"
#include "scan/root_scan_settings.h"
#include "session/context_snapshot.h"
#include "snapshot/snapshot_store.h"

namespace corv::cli {

namespace fs = std::filesystem;
namespace findings = analyzer::findings;

namespace {

// JSON is on when either the command's own flag or the global one asks for it, so later code tests
// only `request.json`. The one --no-sorrel switch fills two opposite fields that must stay in
// step.
findings::ContextOptions request_of(const ContextCommand& command, const GlobalFlags& flags) {
    return {.scope = command.scopes,
            .file = command.file,
            .task = command.task,
            .project = command.project,
            .sorrel_project = command.sorrel_project,
            .changed = command.changed,
            .with_sorrel = !command.no_sorrel,
            .no_sorrel = command.no_sorrel,
            .json = command.json || flags.json,
            .markdown = command.markdown,
            .full = command.full};
}

// The order of the tests matters. The probe is skipped when rows came back, so `sorrel_cli` is
// false then, and testing it before the rows would report a working overlay as Unavailable.
findings::MemoryOverlayStatus overlay_status(const findings::ContextOptions& request, const findings::ContextPack& pack,
                                             bool sorrel_cli) {
    if (request.no_sorrel) return findings::MemoryOverlayStatus::Disabled;
    if (!pack.memory.entries.empty()) return findings::MemoryOverlayStatus::RowsPresent;
    return sorrel_cli ? findings::MemoryOverlayStatus::EngagedEmpty : findings::MemoryOverlayStatus::Unavailable;
}

// Hands what it watches to `memory::leave_to_exit` when the command returns.
template <class T>
struct LeftToExit {
    // A reference, so the watched object must be declared before its guard: locals are destroyed
    // in reverse order, and the guard then still finds the object alive.
    T& value;
    ~LeftToExit() { memory::leave_to_exit(std::move(value)); }
};

// Silent unless `interactive`; warnings and errors call write_stderr directly and so appear in any
// mode.
void progress(bool interactive, const std::string& line) {
    if (interactive) platform::write_stderr(line);
}

}  // namespace

// Exits 0 once a pack is printed, 1 when the snapshot cannot be loaded or the pack cannot be
// serialized, 2 when the scope is refused, and 3 when the snapshot is stale under --fail-stale. A
// missing snapshot under --no-scan is not a failure: a pack holding the missing-snapshot risk is
// printed and the exit is 0.
Exit run_context_command(const ContextCommand& command, const GlobalFlags& flags) {
    const auto started = std::chrono::steady_clock::now();
    const findings::ContextOptions request = request_of(command, flags);
    const fs::path project_root = findings::context_project_root(request);
    // Git is asked, and the identity read, while the snapshot loads.
    const findings::SharedRepoGitFacts git_facts(project_root);
    // The task borrows `request`, which is const and declared earlier, so it neither changes nor
    // goes away while the thread reads it.
    std::future<findings::ProjectIdentity> identity =
        std::async(std::launch::async, [&request] { return findings::context_project_identity(request); });
    // The terminal test is on stderr, where progress goes, so piping stdout to a file keeps the
    // progress lines.
    const bool interactive = ::isatty(STDERR_FILENO) == 1 && !request.json;
    progress(interactive, "corv context\n");
    progress(interactive, "▸ resolving snapshot and context scope…\n");

    const std::vector<fs::path> roots = {fs::path(request.project.value_or("."))};
    // Falls back to the requested project path when no snapshot root is found, so the load below
    // has a root either way.
    const fs::path snapshot_root = snapshot::find_snapshot_root(roots.front()).value_or(roots.front());
    const auto config_for_root = [&flags](const std::string& root) {
        return analyzer::plain_scan_config(root, flags.verbose, stderr_notices());
    };
    const session::Rescan rescan{config_for_root, {.quiet = true}};
    session::PackSnapshot<snapshot::Snapshot> outcome = session::obtain_context_snapshot(
        snapshot_root, roots, {.fresh = flags.fresh, .no_scan = flags.no_scan, .fail_stale = flags.fail_stale}, rescan);

    // Waits for the identity thread. A std::future gives its value once, so `identity` must not be
    // read again after this.
    findings::ContextPack pack = findings::new_context_pack(identity.get());
    std::optional<snapshot::Snapshot> snapshot;
    // The process ends with the command: freeing these would only delay that.
    const LeftToExit<findings::ContextPack> pack_left{pack};
    const LeftToExit<std::optional<snapshot::Snapshot>> snapshot_left{snapshot};
    // Gathered beside the scope and the pack: only the default targets and
    // the pill wait for it. Without a snapshot it stays empty.
    std::shared_future<findings::RepoActivity> gathering;
    const findings::RepoActivity no_activity;
    // Blocks until the gathering is done if one was started. The reference points into the shared
    // state of `gathering` or at `no_activity`, both of which live until the command returns, and
    // a shared_future can be asked repeatedly.
    const auto activity = [&]() -> const findings::RepoActivity& {
        return gathering.valid() ? gathering.get() : no_activity;
    };
    if (auto* error = std::get_if<session::TaskPackError>(&outcome)) {
        switch (error->kind) {
            // Both revisions are cut to their first eight characters; a shorter value is printed
            // whole.
            case session::TaskPackError::Kind::StaleInCiMode:
                platform::write_stderr("[corv][context] snapshot is stale (current git " + error->current.substr(0, 8) +
                                       " vs snapshot " + error->snapshot.substr(0, 8) + ") and --fail-stale in effect\n");
                return Exit{3};
            // The only case that does not return: it leaves the switch and goes on with a pack
            // that has no snapshot behind it.
            case session::TaskPackError::Kind::NoSnapshotNoScanMode:
                platform::write_stderr("[corv][context] no snapshot found in " + snapshot_root.string() +
                                       " and --no-scan in effect; using empty ContextPack\n");
                break;
            default:
                platform::write_stderr("[corv][context] failed to load snapshot: " + error->detail + "\n");
                return Exit{1};
        }
        progress(interactive, "⚠ no snapshot found; generating missing-snapshot risk context\n");
        // The risk slice has to be set first, because the indexing call below is handed it.
        pack.risk = findings::missing_snapshot_health();
        findings::index_risk_action_authority(pack.risk, pack.action, pack.authority);
    } else {
        // From here on, a value in `snapshot` is the sign that one was loaded; the report and the
        // pill counts test for it.
        snapshot = std::move(std::get<snapshot::Snapshot>(outcome));
        progress(interactive, "✓ snapshot loaded: " + std::to_string(snapshot->files.size()) + " files, " +
                                  std::to_string(snapshot->edges.size()) + " edges\n");
        progress(interactive, "▸ composing structural, runtime, risk, action and memory slices…\n");
        // The task reads `snapshot` and `project_root` by reference. `gathering` is declared after
        // both and after the snapshot's guard, so it is destroyed first, and the last
        // shared_future of a std::async task waits for that task. An early return, such as the
        // exit 2 below, therefore cannot empty the snapshot while the thread still reads it.
        // Moving the declaration of `gathering` above the guard would break this.
        gathering = std::async(std::launch::async, [&project_root, &snapshot] {
                        return findings::gather_repo_activity(project_root, *snapshot);
                    }).share();
        auto scope = findings::resolve_context_scope(request, project_root, *snapshot);
        // A string in the result is the refusal message, shown as it stands.
        if (auto* message = std::get_if<std::string>(&scope)) {
            platform::write_stderr(*message + "\n");
            return Exit{2};
        }
        if (request.file && !request.scope.empty()) {
            platform::write_stderr("warning: --file narrows to a single file; --scope ignored\n");
        }
        // Null means that no scope was resolved, which differs from a resolution that matched zero
        // files; the branches below treat the two differently.
        const auto* resolution = std::get_if<findings::ScopeResolution>(&scope);
        if (resolution) {
            const auto& counts = resolution->scope.selector_match_counts;
            if (resolution->matched.empty()) {
                platform::write_stderr("warning: --scope matched zero files; rendering empty scoped ContextPack\n");
                const bool any = std::any_of(counts.begin(), counts.end(), [](const auto& c) { return c.matched_files > 0; });
                // The note explains an empty intersection. If one selector matches 12 files and
                // another 5 but they share none, the result is empty and the counts 12 and 5 are
                // listed; with one selector, or none matching alone, there is nothing to explain.
                if (counts.size() >= 2 && any) {
                    std::string listed;
                    for (const auto& count : counts) {
                        listed += (listed.empty() ? "" : ", ") + count.selector + "=" + std::to_string(count.matched_files);
                    }
                    platform::write_stderr("note: repeated --scope selectors are intersected (AND); individual matches: " +
                                           listed + "\n");
                }
            }
            pack.scope = findings::pack_scope_from_resolution(*resolution);
        }
        pack.task = findings::build_task_hint(request, resolution != nullptr);
        findings::ContextOptions per_target = request;
        // The copy carries the resolved root, while `request` keeps the project as the user gave
        // it for the pill below.
        per_target.project = project_root.string();
        // `activity` is passed uncalled, so the wait happens only if choosing the targets needs
        // it.
        const std::vector<std::string> targets =
            findings::context_request_targets(request, *snapshot, resolution, activity);
        if (targets.empty() && request.changed && !resolution) {
            platform::write_stderr("Not a git repository or no changed files found in snapshot.\n");
        } else if (targets.empty() && request.task && !resolution) {
            platform::write_stderr("No files matched task description above threshold.\n");
        }
        // Empty targets still go to assembly when a scope was resolved, or when neither --changed
        // nor --task was given. Otherwise assembly is skipped, and the health risk is added only
        // for output other than JSON.
        if (targets.empty() && !resolution && (request.changed || request.task)) {
            if (!request.json) {
                pack.risk = findings::missing_snapshot_health();
                findings::index_risk_action_authority(pack.risk, pack.action, pack.authority);
            }
        } else {
            findings::assemble_context_pack(pack, per_target, *snapshot, targets);
        }
    }

    // The outside tool's command line is probed once, and only when no memory came back.
    const bool memory_missing = !request.no_sorrel && pack.memory.entries.empty();
    // Unavailable also stands for a probe that was not run. The warning below tests
    // `memory_missing` too, so a skipped probe is not reported as a missing tool.
    const findings::SorrelCliProbe probe =
        memory_missing ? findings::probe_sorrel_cli() : findings::SorrelCliProbe::Unavailable;
    const bool sorrel_cli = probe == findings::SorrelCliProbe::Answers;
    if (memory_missing && !sorrel_cli) {
        // A tool that hangs is there but silent: saying it is missing would send the user looking for it.
        const std::string what = probe == findings::SorrelCliProbe::TimedOut
                                     ? "timed out after " + std::to_string(findings::kSorrelProbeSecs) + " s"
                                     : std::string("binary not found on PATH");
        platform::write_stderr(
            "[corv][context] SORREL overlay engaged but `sorrel` CLI " + what +
            "; memory slice empty. The MCP transport (`sorrel-mcp`) may still be live — install the CLI (`sorrel "
            "setup` / set `CORV_SORREL_BINARY`) or ensure `sorrel-mcp` is reachable (`SORREL_MCP_BINARY`) for memory "
            "continuity. Treat absent memory rows as \"no signal\", not \"no prior work\".\n");
    }

    progress(interactive, "▸ materializing Vevazar Adara cards…\n");
    // A failed atlas is reported and the command goes on, since the pack itself is still intact.
    if (auto atlas = analyzer::write_context_atlas(project_root, pack); !atlas) {
        platform::write_stderr("[corv][context] failed to write Vevazar Adara: " + render_display(atlas.error()) + "\n");
    } else {
        progress(interactive, "✓ atlas ready: " + std::to_string(atlas->cards.size()) + " cards\n");
    }
    // True for a request that nothing narrows, and for any request with --full: --file alone gives
    // false, --file with --full gives true.
    const bool broad = request.full || !(request.file || request.changed || !request.scope.empty() || request.task);
    // Needs a terminal as well as a snapshot, so a piped or JSON run does not write the report.
    // Its failure does not change the exit code.
    if (interactive && snapshot && broad) {
        progress(interactive, "▸ rendering full HTML report…\n");
        Result<std::vector<std::string>> report = context_human_artifacts(project_root, *snapshot, true);
        if (!report) {
            platform::write_stderr("[corv][context] failed to write human HTML report: " +
                                   render_display(report.error()) + "\n");
        } else if (!report->empty()) {
            progress(interactive,
                     "✓ human artifacts ready under " + analyzer::artifact_dir_for_root(project_root).string() + ":\n");
            for (const std::string& file : *report) progress(interactive, "  - " + file + "\n");
            progress(interactive, "\n");
        }
    }

    // JSON wins over the other flags. With no format flag the result is the pill; --full alone
    // gives the whole pack as JSON, and --full with --markdown gives it as Markdown.
    const bool markdown = !request.json && (!request.full || request.markdown);
    if (markdown) {
        std::string text;
        if (request.full) {
            text = findings::render_context_pack_markdown(pack);
        } else {
            // This may wait for the gathering to finish. Without a snapshot both counts are 0 and
            // the activity is the empty one.
            const findings::ContextPillInput input{
                .project_name = findings::resolve_context_project_path(request),
                .generated_at = analyzer::atlas_generated_at(),
                .elapsed = std::chrono::steady_clock::now() - started,
                .pack = pack,
                .activity = activity(),
                .file_count = snapshot ? snapshot->files.size() : 0,
                .import_edge_count = snapshot ? snapshot->edges.size() : 0,
                .memory_overlay = overlay_status(request, pack, sorrel_cli)};
            text = findings::render_context_pill_markdown(input);
        }
        // Tests the health text in the pack rather than `snapshot`, so the marker follows whatever
        // risk slice the branches above left there.
        if (pack.risk.snapshot_health == "missing_snapshot") text += "\n<!-- snapshot_health: missing_snapshot -->\n";
        // The pack quotes paths, symbols and memory text from the repository.
        platform::write_stdout(output::visible_lines(text));
        return Exit{0};
    }
    // The document is complete before anything is printed, so a failure leaves stdout without a
    // partial pack.
    Result<std::string> json = findings::context_pack_to_json(pack);
    if (!json) {
        platform::write_stderr("[corv][context] failed to serialize ContextPack: " + render_display(json.error()) + "\n");
        return Exit{1};
    }
    platform::write_stdout(*json + "\n");
    return Exit{0};
}

}  // namespace corv::cli
