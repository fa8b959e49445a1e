/*
 * Runs one scan from root directories to a saved snapshot, with run_scan calling the other
 * functions as its stages. Git facts, pool threads and idiom catalogues start in the background,
 * and the previous records are loaded before the walk or beside it. The roots' results are then
 * merged into one snapshot, which the later passes fill in. Order matters here: the merge empties
 * the roots' file lists and the artifacts stage takes the command lists, so whatever reads those
 * comes earlier. Saving is one callback, called directly or through the artifacts writer, and the
 * reuse fence is written only after it succeeds.
 */
#include "scan/scan_run.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <iterator>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "artifacts/analysis_artifacts.h"
#include "common/concurrency/indexed_tasks.h"
#include "common/concurrency/parked_threads.h"
#include "common/memory/leave_to_exit.h"
#include "common/paths/paths.h"
#include "output/status_line.h"
#include "passes/entrypoints/entrypoint_drift.h"
#include "passes/entrypoints/entrypoint_summaries.h"
#include "passes/later_passes.h"
#include "passes/manifests/declared_entry_points.h"
#include "passes/manifests/manifest_summaries.h"
#include "passes/semantic/override_catalogues.h"
#include "platform/stdio.h"
#include "platform/terminal.h"
#include "scan/bridge_building.h"
#include "scan/parallel_roots.h"
#include "scan/project_config.h"
#include "scan/scan_context.h"
#include "scan/scan_steps.h"
#include "scan/settings_freshness.h"
#include "scan/walk_warnings.h"
#include "snapshot/cache_layout.h"
#include "snapshot/git_facts.h"
#include "snapshot/new_snapshot.h"
#include "snapshot/project_root.h"
#include "snapshot/reuse_fence.h"
#include "snapshot/snapshot_save.h"
#include "snapshot/snapshot_store.h"
#include "support/progress.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

bool colored_tags() { return platform::colors_enabled(platform::Stream::Stdout); }

std::string info_tag() { return colored_tags() ? "\x1b[1;34m[i]\x1b[0m" : "[i]"; }

// The idiom catalogues parsed while the roots are scanned, with what their
// loading said, shown where the semantic passes run.
struct HeldIdiomRegistry {
    semantic::IdiomRegistry registry;
    std::string messages;
};

std::future<HeldIdiomRegistry> start_idiom_registry(const fs::path& project_root) {
    return std::async(std::launch::async, [project_root] {
        // Stands before the build so that what the loading prints is caught from its start; the
        // text is taken only once the registry is complete.
        platform::HeldStderr held;
        semantic::IdiomRegistry registry = semantic::build_idiom_registry(project_root);
        return HeldIdiomRegistry{std::move(registry), held.take()};
    });
}

// Starts the task pool's threads, which then wait parked, while the roots
// are set up: otherwise the walk's first level on the pool, the load of the
// previous records and the stats start them on their way, and a thread start
// waits for a core when the machine is busy. Each waits until all have
// started, so that none is taken again for the next.
std::future<void> start_pool_threads() {
    return std::async(std::launch::async, [] {
        // The mutex, the condition and the flag are declared before the group, so they are
        // destroyed after it and the references its threads hold stay valid for the group's whole
        // life.
        std::mutex mutex;
        std::condition_variable released;
        bool all_started = false;
        concurrency::WorkerGroup threads(concurrency::default_worker_count(), [&] {
            std::unique_lock lock(mutex);
            // The predicate covers both orders: a thread that arrives after the flag is set passes
            // straight through, and one woken without cause goes back to waiting.
            released.wait(lock, [&] { return all_started; });
        });
        {
            // The flag changes under the mutex the waiters hold while testing it; otherwise a
            // thread could read false, miss the notification and sleep on.
            const std::lock_guard lock(mutex);
            all_started = true;
        }
        released.notify_all();
    });
}

// The previous snapshot's records, when an incremental scan may reuse them:
// those the caller loaded for this project, else the project's snapshot,
// provided this build's analysers made them.
std::unique_ptr<PreviousRecords> previous_records(const fs::path& project_root, const fs::path& first_root,
                                                  bool verbose, LoadedPreviousRecords* handed) {
    // An empty value to start from; both branches below replace it or return.
    Result<snapshot::SnapshotRecords> loaded = snapshot::SnapshotRecords{};
    // Paths compare by their spelling, so another spelling of the same directory goes to the load
    // below. Records that match are moved out, which leaves the caller's copy spent.
    if (handed != nullptr && handed->project_root == project_root) {
        loaded = std::move(handed->records);
    } else {
        snapshot::SnapshotReadAhead ahead(project_root);
        if (!snapshot::snapshot_exists(project_root)) return nullptr;
        loaded = snapshot::load_snapshot_records(project_root, &ahead);
    }
    if (!loaded) {
        if (verbose) {
            platform::write_stderr(
                "[corvane][warn] Could not load snapshot for incremental: " + render_display(loaded.error()) + "\n");
        }
        return nullptr;
    }
    // Records of other analysers say what those said: every file is analysed again.
    if (!snapshot::analysed_by_this_build(loaded->metadata)) return nullptr;
    const std::optional<std::string>& old_branch = loaded->metadata.git_branch;
    const std::optional<std::string> new_branch = snapshot::collect_git_info(project_root).branch;
    // Both sides are optional. Two absent names compare equal and allow reuse, while "main"
    // against none counts as a change and is shown with "?" for the absent one.
    if (old_branch != new_branch) {
        if (verbose) {
            platform::write_stderr("[corvane][incremental] Branch changed (" + old_branch.value_or("?") + " \u2192 " +
                                   new_branch.value_or("?") + "), full rescan\n");
        }
        return nullptr;
    }
    // Works on the loaded records in place, so it has to come before they are moved into the
    // result.
    snapshot::unstamp_records_unvouched_by_fence(*loaded, project_root);
    if (scan_settings_changed_since(first_root, loaded->metadata.generated_at)) {
        if (verbose) platform::write_stderr("[corvane][incremental] Configuration changed, full rescan\n");
        return nullptr;
    }
    if (verbose) {
        platform::write_stderr("[corvane][incremental] Loaded existing snapshot (" +
                               std::to_string(loaded->files.size()) + " files cached)\n");
    }
    // The move comes last because the checks and the message above still read the loaded records.
    auto records = std::make_unique<PreviousRecords>(std::move(loaded->files), std::move(loaded->rendered));
    return records;
}

std::optional<snapshot::ResolverConfig> resolver_config(const ScanResults& scan,
                                                        const std::vector<std::string>& crate_roots) {
    // Absent only when all three sources are empty. With Python roots alone the result holds those
    // roots, and the two TypeScript fields keep their defaults.
    if (!scan.ts_resolver && scan.py_roots.empty() && crate_roots.empty()) return std::nullopt;
    snapshot::ResolverConfig config;
    if (scan.ts_resolver) {
        config.ts_paths = scan.ts_resolver->paths;
        config.ts_base_url = scan.ts_resolver->base_url;
    }
    config.py_roots = scan.py_roots;
    config.rust_crate_roots = crate_roots;
    return config;
}

std::string shown_snapshot_path(const fs::path& project_root) {
    const fs::path path = snapshot::snapshot_path(project_root);
    // The stripped text is a view into `path`, which is therefore a named variable that outlives
    // it. A snapshot kept outside the project has no such prefix and is shown by its whole path.
    std::optional<std::string_view> below = paths::strip_prefix(path.native(), project_root.native());
    if (below) return "./" + paths::from_native(fs::path(std::string(*below)));
    return paths::from_native(path);
}

constexpr std::string_view kNextSteps =
    "Status: OK\n"
    "\n"
    "Next steps:\n"
    "  corv --for-ai                # Project overview for AI agents\n"
    "  corv context                 # Atlas + pill + memory continuity\n"
    "  corv slice <file> --json     # Extract context with dependencies\n"
    "  corv twins                   # Dead parrots + duplicates + barrel chaos\n"
    "  corv '.files | length'       # jq-style queries on snapshot\n"
    "  corv query who-imports <f>   # Quick graph queries\n";

void print_summary(const snapshot::Snapshot& snapshot, const fs::path& project_root) {
    std::string text = info_tag() + " Saved to " + shown_snapshot_path(project_root) + "\n";
    const auto& languages = snapshot.metadata.languages;
    if (!languages.empty()) {
        text += "Languages: ";
        for (auto it = languages.begin(); it != languages.end(); ++it) {
            text += (it == languages.begin() ? "" : ", ") + *it;
        }
        text += "\n";
    }
    // A bridge with a handler that nothing calls counts twice, as handler and as unused. One
    // bridge with both sides, one with a handler only and one with a call only give "2 handlers, 1
    // missing, 1 unused". Unused is never above zero without handlers, so the test below leaves it
    // out.
    std::size_t handlers = 0, missing = 0, unused = 0;
    for (const snapshot::CommandBridge& bridge : snapshot.command_bridges) {
        if (bridge.has_handler) ++handlers;
        if (!bridge.has_handler && bridge.is_called) ++missing;
        if (bridge.has_handler && !bridge.is_called) ++unused;
    }
    if (handlers != 0 || missing != 0) {
        text += "Commands: " + std::to_string(handlers) + " handlers";
        if (missing != 0) text += ", " + std::to_string(missing) + " missing";
        if (unused != 0) text += ", " + std::to_string(unused) + " unused";
        text += "\n";
    }
    if (!snapshot.event_bridges.empty()) {
        text += "Events: " + std::to_string(snapshot.event_bridges.size()) + " tracked\n";
    }
    if (!snapshot.barrels.empty()) text += "Barrels: " + std::to_string(snapshot.barrels.size()) + " detected\n";
    // A group is an exported name whose list holds two paths or more; three such names count as 3,
    // however many files each has.
    const auto groups = std::count_if(snapshot.export_index.begin(), snapshot.export_index.end(),
                                      [](const auto& entry) { return entry.second.size() > 1; });
    if (groups != 0) text += "Duplicates: " + std::to_string(groups) + " export groups\n";
    // Only exports with parameters count as functions here: exports with 2, 0 and 3 parameters
    // give "5 indexed (2 functions)".
    std::size_t params = 0, functions = 0;
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        for (const snapshot::ExportSymbol& symbol : file.exports) {
            params += symbol.params.size();
            if (!symbol.params.empty()) ++functions;
        }
    }
    if (params != 0) {
        text += "Params: " + std::to_string(params) + " indexed (" + std::to_string(functions) + " functions)\n";
    }
    text += kNextSteps;
    platform::write_stderr(text);
}

// Hands the scan's results to the writer, which reads the snapshot's files in
// place while `save` saves and summarises the snapshot. Nothing is written
// or printed when the save fails: the caller reports that.
void write_artifacts(const fs::path& project_root, const std::vector<std::string>& roots, const ScanConfig& config,
                     ScanResults& scan, std::vector<std::size_t> root_file_counts, snapshot::Snapshot& snapshot,
                     const std::function<Result<void>()>& save) {
    // Doubles as the sign that the save succeeded: it is filled only after `save` returns without
    // an error, and while it is empty this function ends without printing.
    std::optional<progress::Spinner> spinner;
    const auto save_first = [&]() -> Result<void> {
        if (Result<void> saved = save(); !saved) return saved;
        spinner.emplace(progress::start_spinner("Generating artifacts..."));
        return success();
    };
    // Takes these lists out of the scan, so the command bridges, which read the same command
    // lists, must have been built before.
    ArtifactScan artifacts{
        .root_results = std::move(scan.contexts),
        .root_file_counts = std::move(root_file_counts),
        .files = {},
        .frontend_calls = std::move(scan.frontend_commands),
        .backend_handlers = std::move(scan.backend_commands),
        .call_payloads = std::move(scan.frontend_payloads),
        .handler_payloads = std::move(scan.backend_payloads),
    };
    Result<std::vector<std::string>> written =
        write_scan_artifacts(project_root, roots, std::move(artifacts), artifact_options(config), snapshot, save_first);
    if (!spinner) return;
    spinner->finish_and_clear();
    // A failure here is only reported. The snapshot is already saved, and run_scan still goes on
    // to write the fence and return success.
    if (!written) {
        platform::write_stderr(
            output::render_status_line(output::StatusMark::Error, "Failed to generate artifacts", colored_tags()) +
            "[corvane][warn] failed to write auto artifacts: " + render_display(written.error()) + "\n");
        return;
    }
    std::string text = "Artifacts saved under " + paths::from_native(artifact_dir_for_root(project_root)) + ":\n";
    for (const std::string& entry : *written) text += "  - " + entry + "\n";
    platform::write_stderr(text);
}

}  // namespace

// Starts from the command line's artifact options and then overwrites five fields, so whatever
// `config.artifacts` holds in those five has no effect.
ArtifactOptions artifact_options(const ScanConfig& config) {
    ArtifactOptions options = config.artifacts;
    options.focus_globs = config.focus_globs;
    options.exclude_report_globs = config.exclude_report_globs;
    options.library_example_globs = config.library_example_globs;
    options.library_mode = config.library_mode;
    options.verbose = config.verbose;
    return options;
}

Result<void> run_scan(const std::vector<std::string>& roots, ScanConfig config, const ScanReporting& reporting) {
    const Clock::time_point started = Clock::now();
    const bool quiet = reporting.quiet;
    const std::vector<fs::path> root_paths(roots.begin(), roots.end());
    const fs::path project_root = snapshot::pick_project_root(root_paths, reporting.first_root_only);
    // Has to stand before the first use of `root_paths.front()` below, which needs at least one
    // root.
    if (roots.empty()) return Error::custom(ErrorKind::InvalidInput, "No root directory specified");

    // Every step from here on asks for the snapshot's directory, which names
    // the commit: git's answer for it is on its way while libgit2 starts, and
    // the latest snapshot is read meanwhile. The run keeps the facts it
    // first finds, read here beside the load's first steps (the cache key's
    // hash, which starts the crypto library).
    const snapshot::GitFactsHold git_facts;
    snapshot::start_short_head_commit(project_root);
    // The value is never fetched; the call is made for the facts the hold above keeps. A future
    // from std::async waits for its task when destroyed, so an unnamed one would block on this
    // line. For the same reason every early return below waits for the tasks whose futures are
    // still held.
    const std::future<snapshot::GitInfo> git_facts_read =
        std::async(std::launch::async, snapshot::collect_git_info, project_root);
    const std::future<void> pool_started = start_pool_threads();
    std::future<HeldIdiomRegistry> idiom_registry = start_idiom_registry(project_root);
    // Captures copies because the load may run on another thread while `config` is moved away
    // below. Only `handed` stays a pointer, so the caller's records must live until the load has
    // ended.
    const auto load_previous = [project_root, first_root = root_paths.front(), verbose = config.verbose,
                                handed = reporting.loaded_previous] {
        return previous_records(project_root, first_root, verbose, handed);
    };
    // A spinner names the mode, which the load decides, before the walk; one
    // root's walk runs on this thread, which can hold its messages meanwhile.
    const bool load_beside_walk = !config.full_scan && roots.size() == 1 && (quiet || !progress::spinner_shown());
    PendingPreviousRecords previous;
    if (load_beside_walk) {
        previous = PendingPreviousRecords::load_beside(load_previous);
    } else if (!config.full_scan) {
        previous = load_previous();
    }
    // Called only when no load runs beside the walk: the answer depends on `previous`, which must
    // be settled by then and not yet moved into the context.
    const auto mode = [&]() -> std::string {
        if (config.full_scan) return "full (--full-scan)";
        return previous ? "incremental (mtime-based)" : "fresh (no existing snapshot)";
    };
    std::optional<progress::Spinner> spinner;
    // The spinner beside a load is never shown: it needs no message.
    if (!quiet) spinner = progress::start_spinner(load_beside_walk ? std::string() : "Scanning (" + mode() + ")...");

    // `config` and `previous` are spent after this call; the rest of the run reads them through
    // the context.
    ScanContext context = build_scan_context(roots, std::move(config), std::move(previous));
    context.artifact_facts = context.config.write_artifacts;
    context.ends_program = reporting.ends_program;
    Result<ScanResults> scanned = scan_roots_parallel(context, reporting.threads_per_root);
    // What the run said while the load went on is out before anything later.
    (void)context.previous.get();
    if (!scanned) return scanned.take_error();
    ScanResults& scan = *scanned;
    // Collected now but printed only after the spinner is cleared, so that the two do not share a
    // line.
    const std::string passed_over = walk_warnings(scan, context.config);

    std::size_t file_count = 0;
    // The counts are taken before the merge, which empties each root's file list. The artifacts
    // writer needs them to tell which files of the joined list belong to which root.
    std::vector<std::size_t> root_file_counts;
    for (const RootScanResult& root : scan.contexts) {
        file_count += root.files.size();
        root_file_counts.push_back(root.files.size());
    }
    if (spinner) spinner->finish_and_clear();
    if (!passed_over.empty()) platform::write_stderr(passed_over);
    // The spinner exists exactly when the run is not quiet, and clearing it leaves the optional
    // filled, so it still serves as that test. The line reads, for example, "Scanned 1 file in
    // 0.42s (2 unreadable entries skipped)".
    if (spinner) {
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        std::string summary =
            fmt::format("Scanned {} {} in {:.2f}s", file_count, file_count == 1 ? "file" : "files", seconds);
        if (const std::size_t unreadable = unreadable_count(scan); unreadable != 0) {
            summary += fmt::format(" ({} unreadable {} skipped)", unreadable, unreadable == 1 ? "entry" : "entries");
        }
        platform::write_stderr(output::render_status_line(output::StatusMark::Ok, summary, colored_tags()));
        spinner.emplace(progress::start_spinner("Building snapshot..."));
    }

    snapshot::Snapshot snapshot = snapshot::new_snapshot_metadata(roots);
    // Reads each root's own files, so it too must run before the merge.
    for (const RootScanResult& root : scan.contexts) {
        std::vector<snapshot::DeclaredEntryPoint> declared = collect_declared_entry_points(root.root, root.files);
        std::move(declared.begin(), declared.end(), std::back_inserter(snapshot.metadata.declared_entry_points));
    }
    // Only the artifacts read the roots' own edges, export index and barrels.
    // The texts point into the previous document, which the context keeps
    // mapped until the save has written them.
    const std::vector<std::string_view> reused_texts =
        merge_roots(scan, snapshot, context.config.write_artifacts ? RootRecords::copied : RootRecords::moved);

    // One summary per root, in the order of the roots. The crate roots, the entry point drift and
    // the resolver configuration all derive from these, so this step leads them.
    for (const std::string& root : roots) snapshot.metadata.manifest_summary.push_back(summarize_manifests(root));
    const std::vector<std::string> crate_roots = collect_crate_roots(snapshot.metadata.manifest_summary);

    snapshot.metadata.entrypoints = collect_entrypoint_summaries(snapshot.files);
    snapshot.metadata.entrypoint_drift =
        compute_entrypoint_drift(snapshot.metadata.manifest_summary, snapshot.metadata.entrypoints);
    // Needs the merged files together with the scan's command lists, which puts it after the merge
    // and before the artifacts stage takes those lists.
    snapshot.command_bridges = build_command_bridges(scan.frontend_commands, scan.backend_commands,
                                                     snapshot::registered_handler_forms(snapshot.files), snapshot.files);
    snapshot.event_bridges = build_event_bridges(snapshot.files);
    snapshot.metadata.resolver_config = resolver_config(scan, crate_roots);
    {
        // Waits for the background load if it is still running. A future gives its value once, so
        // this is the single place that fetches it.
        const HeldIdiomRegistry idioms = idiom_registry.get();
        platform::write_stderr(idioms.messages);
        snapshot.semantic_facts = run_semantic_passes(snapshot.files, idioms.registry, root_paths);
    }

    snapshot.metadata.file_count = snapshot.files.size();
    for (const snapshot::FileAnalysis& file : snapshot.files) snapshot.metadata.total_loc += file.loc;
    // Measured before the save because the figure is part of what is saved; the time spent on
    // saving and on artifacts is not in it.
    snapshot.metadata.scan_duration_ms = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count());

    if (spinner) spinner->finish_and_clear();
    // Kept outside the callback, whose own result carries success or error only: the pending fence
    // is needed after the callback has returned.
    std::optional<Result<snapshot::PendingReuseFence>> saved;
    const auto save_and_summarise = [&]() -> Result<void> {
        // The reused texts pair with the snapshot's files by position, so the files must keep
        // their merged order up to this point. Without previous records there is no rendered
        // document to pass.
        const snapshot::KnownRecordTexts known{reused_texts,
                                               context.previous ? context.previous->rendered() : nullptr};
        saved.emplace(save_snapshot_and_latest_copies(snapshot, project_root, known));
        // Only after the save, since the reused texts point into what is let go here; they must
        // not be read from now on.
        if (context.previous) context.previous->forget_rendered();
        // Leaves the error in `saved`, where run_scan takes it for its own return value.
        if (!*saved) return saved->error();
        if (!quiet) print_summary(snapshot, project_root);
        return success();
    };
    // The artifacts are made while the snapshot is saved; their files are
    // written after it.
    if (context.config.write_artifacts) {
        write_artifacts(project_root, roots, context.config, scan, std::move(root_file_counts), snapshot,
                        save_and_summarise);
    } else {
        (void)save_and_summarise();
    }
    // Both branches above report through `saved`, so the artifacts writer must have called the
    // callback by the time it returns.
    if (!*saved) return saved->take_error();
    // Reached only with a saved snapshot, so a failed save writes no fence.
    saved->value().write();
    // Comes after the save, the summary and the artifacts, which all read the snapshot; the move
    // leaves the local one spent.
    if (reporting.saved_snapshot != nullptr) *reporting.saved_snapshot = std::move(snapshot);
    // Applies to a successful run only: the error returns above destroy these structures in the
    // ordinary way.
    if (reporting.ends_program) {
        memory::leave_to_exit(std::move(snapshot));
        memory::leave_to_exit(std::move(scan));
        memory::leave_to_exit(std::move(context));
    }
    return success();
}

}  // namespace corv::analyzer
