#include "artifacts/analysis_artifacts.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <optional>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

#include "artifacts/agent_report/agent_json.h"
#include "artifacts/agent_report/for_ai_report.h"
#include "artifacts/analysis_document/analysis_builder.h"
#include "artifacts/analysis_wrapper.h"
#include "artifacts/artifact_manifest.h"
#include "artifacts/companion_files.h"
#include "artifacts/context_atlas.h"
#include "artifacts/dist_insight.h"
#include "artifacts/drift_json.h"
#include "artifacts/findings_sources.h"
#include "artifacts/handler_coverage.h"
#include "artifacts/latest_copies.h"
#include "artifacts/report_step.h"
#include "common/concurrency/fulfil.h"
#include "common/concurrency/indexed_tasks.h"
#include "common/memory/drop_beside.h"
#include "common/memory/leave_to_exit.h"
#include "common/paths/paths.h"
#include "discover/glob_list.h"
#include "findings/barrels/barrel_chaos.h"
#include "findings/command_gaps/command_pairing.h"
#include "findings/context/pack_assembly.h"
#include "findings/crowds/detect_crowds.h"
#include "findings/cycles/cycle_classification.h"
#include "findings/cycles/cycles.h"
#include "findings/dead_exports/dead_exports.h"
#include "findings/dead_exports/dead_ok_allow_list.h"
#include "findings/findings_payload/findings_builder.h"
#include "findings/findings_payload/findings_json.h"
#include "findings/findings_payload/semantic_suppression.h"
#include "findings/pipelines/event_pipelines.h"
#include "findings/sarif/sarif_report.h"
#include "passes/entrypoints/entrypoint_drift.h"
#include "passes/entrypoints/entrypoint_summaries.h"
#include "passes/later_passes.h"
#include "passes/manifests/manifest_summaries.h"
#include "platform/process_setup.h"
#include "platform/stdio.h"
#include "snapshot/cache_layout.h"
#include "snapshot/git_facts.h"
#include "support/fs_utils.h"
#include "support/side_by_side.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSchemaName = "corvane-json";
constexpr std::string_view kSchemaVersion = "0.11.0";

// Writes the artifacts into the artifact directory and keeps the list of
// written entries.
class ArtifactWriter {
public:
    explicit ArtifactWriter(fs::path dir) : dir_(std::move(dir)) {}

    Result<void> write(std::string_view name, std::string_view text) {
        if (Result<void> written = fs_utils::write_file_atomic(dir_ / name, text); !written) return written;
        entries_.emplace_back(name);
        return success();
    }

    void record(std::string_view name) { entries_.emplace_back(name); }
    const fs::path& dir() const { return dir_; }
    std::vector<std::string> take_entries() { return std::move(entries_); }

private:
    fs::path dir_;
    std::vector<std::string> entries_;
};

// The report filters of the artifacts: the run's exclude list and the two
// folders that never hold product code.
std::vector<std::string> extended_exclude_list(const std::vector<std::string>& exclude_report_globs) {
    std::vector<std::string> list = exclude_report_globs;
    list.emplace_back("**/__tests__/**");
    list.emplace_back("scripts/semgrep-fixtures/**");
    return list;
}

// The artifacts always carry the duplicate-export and dynamic-import
// sections and the graph of the report, whatever the run's switches.
AnalysisOptions per_root_options(const ArtifactOptions& options, const std::vector<std::string>& roots,
                                 const fs::path& dir) {
    AnalysisOptions per_root;
    per_root.output_mode = output::OutputFormat::Json;
    per_root.top_items = options.top_items;
    per_root.top_dead_symbols = options.top_dead_symbols;
    per_root.analyze_limit = options.analyze_limit;
    per_root.skip_dead_symbols = options.skip_dead_symbols;
    per_root.roots.assign(roots.begin(), roots.end());
    per_root.graph = true;
    per_root.html_report = dir / "report.html";
    per_root.max_nodes = options.max_nodes;
    per_root.max_edges = options.max_edges;
    return per_root;
}

// Root `index`'s own result, taken over by the document builder, with a
// copy of its files when they are only a part of the run's records.
RootScanResult take_root(ArtifactScan& scan, const std::vector<snapshot::FileAnalysis>& files, std::size_t index,
                         std::size_t first_file, std::size_t count) {
    RootScanResult taken = std::move(scan.root_results[index]);
    if (first_file == 0 && count == files.size()) return taken;
    const std::size_t begin = std::min(first_file, files.size());
    const std::size_t end = std::min(first_file + count, files.size());
    taken.files.assign(files.begin() + static_cast<std::ptrdiff_t>(begin),
                       files.begin() + static_cast<std::ptrdiff_t>(end));
    return taken;
}

snapshot::EntrypointDriftSummary run_drift(const std::vector<std::string>& roots,
                                           const std::vector<snapshot::FileAnalysis>& files) {
    std::vector<snapshot::ManifestSummary> manifests;
    for (const std::string& root : roots) manifests.push_back(summarize_manifests(root));
    return compute_entrypoint_drift(manifests, collect_entrypoint_summaries(files));
}

std::vector<std::string> run_languages(const std::vector<RootScanResult>& roots) {
    std::set<std::string> languages;
    for (const RootScanResult& root : roots) languages.insert(root.languages.begin(), root.languages.end());
    return {languages.begin(), languages.end()};
}

// A go-ahead that steps wait for, given once; the writer refuses it when
// it ends without giving it, so that no step waits for ever.
class GoAhead {
public:
    void give(bool go) {
        std::call_once(given_, [&] { promise_.set_value(go); });
    }
    bool wait() const { return future_.get(); }

private:
    std::promise<bool> promise_;
    std::shared_future<bool> future_ = promise_.get_future().share();
    std::once_flag given_;
};

Error not_written() { return Error::custom(ErrorKind::Other, "the artifacts were not written"); }

// A file that a task writes and flushes under no name while the files before
// it are written, so that its text is never held whole and its flush is not
// on the sequence's path. The sequence shows what the task printed, then
// names the file at its turn: files and messages come in the order of a
// one-thread run.
class FileAhead {
public:
    using Write = std::function<Result<void>(const fs_utils::NamingGate& may_name)>;

    // On the task's thread: `write` writes the file, waiting at `may_name`
    // for its turn; what it prints meanwhile is held.
    void make(const Write& write) {
        try {
            platform::HeldStderr held;
            const auto tell = [&] { std::call_once(told_, [&] { messages_.set_value(held.take()); }); };
            Result<void> written = write([&]() -> Result<void> {
                tell();
                return turn_.wait() ? success() : not_written();
            });
            tell();
            outcome_.set_value(std::move(written));
        } catch (...) {
            std::call_once(told_, [&] { messages_.set_exception(std::current_exception()); });
            outcome_.set_exception(std::current_exception());
        }
    }

    // What the task printed, once the file is flushed or has failed.
    std::string messages() { return messages_future_.get(); }
    // Names the file; the outcome of its write.
    Result<void> name() {
        turn_.give(true);
        return outcome_future_.get();
    }
    void refuse() { turn_.give(false); }

private:
    GoAhead turn_;
    std::once_flag told_;
    std::promise<std::string> messages_;
    std::future<std::string> messages_future_ = messages_.get_future();
    std::promise<Result<void>> outcome_;
    std::future<Result<void>> outcome_future_ = outcome_.get_future();
};

// Writes a document under `dir`, which the sequence may not have made yet.
Result<void> write_ahead(const fs::path& dir, std::string_view name, const fs_utils::PieceProducer& produce,
                         const fs_utils::NamingGate& may_name) {
    if (Result<void> created = fs_utils::create_private_dirs(dir); !created) return created;
    return fs_utils::write_file_atomic_pieces(dir / name, produce, may_name);
}

// Writes a rendered text ahead; the text is released once written, not held
// until its turn.
Result<void> write_text_ahead(const fs::path& dir, std::string_view name, std::string text,
                              const fs_utils::NamingGate& may_name) {
    return write_ahead(
        dir, name,
        [&](const fs_utils::PieceSink& sink) {
            const std::string written = std::move(text);
            return sink(written);
        },
        may_name);
}

// The edges and semantic facts the artifacts are made from, unless the
// snapshot holds them already.
struct RunRecords {
    std::vector<snapshot::GraphEdge> edges;
    std::optional<snapshot::SemanticFacts> semantic_facts;
};

// The snapshot's own cross-root members give way to those the artifacts are
// made from; its header and files stay where they are, and so do its edges
// and semantic facts when `replaced` is empty.
void become_run_snapshot(snapshot::Snapshot& records, std::optional<RunRecords> replaced) {
    memory::leave_to_exit(std::exchange(records.export_index, {}));
    memory::leave_to_exit(std::exchange(records.command_bridges, {}));
    memory::leave_to_exit(std::exchange(records.event_bridges, {}));
    memory::leave_to_exit(std::exchange(records.barrels, {}));
    if (!replaced) return;
    memory::leave_to_exit(std::exchange(records.edges, std::move(replaced->edges)));
    records.semantic_facts = std::move(replaced->semantic_facts);
}

// The writer of both entries: `run_snapshot` holds the run's header and
// files, read in place from the start; its other members are replaced once
// `before_writing` has passed, and only the steps that start after that
// read them.
Result<std::vector<std::string>> write_artifacts_from(const fs::path& project_root,
                                                      const std::vector<std::string>& roots, ArtifactScan& scan,
                                                      const ArtifactOptions& options, snapshot::Snapshot& run_snapshot,
                                                      const std::function<Result<void>()>& before_writing,
                                                      std::optional<reports::DistReport> dist) {
    // The scan's working sets are gone or going; the artifacts' are freed one
    // after the other, and what each frees is given back, not kept resident.
    const platform::SmallHeapPads small_pads;
    // What comes before the writing runs from the start, beside all else.
    std::future<Result<void>> ready_to_write = std::async(std::launch::async, before_writing);
    const fs::path dir = artifact_dir_for_root(project_root);
    ArtifactWriter out(dir);
    const std::vector<snapshot::FileAnalysis>& files = run_snapshot.files;
    const std::vector<fs::path> root_paths(roots.begin(), roots.end());
    // The semantic facts the artifacts are made from are found beside the
    // steps before the writing. Their messages come after those of the dead
    // exports, as in a run of one step after the other.
    struct SemanticRun {
        std::optional<snapshot::SemanticFacts> facts;
        std::string messages;
    };
    std::future<SemanticRun> semantic_run = std::async(std::launch::async, [&] {
        platform::HeldStderr held;
        SemanticRun run{.facts = run_semantic_passes(files, project_root, root_paths), .messages = {}};
        run.messages = held.take();
        return run;
    });
    // What the steps before the writing print is shown once it starts.
    std::optional<platform::HeldStderr> held_prelude(std::in_place);

    const bool high_confidence = options.dead_confidence == "high";
    // One dead-export usage index of the run's files serves dead.json, the
    // findings payload and the document of a root that has them all.
    std::promise<findings::DeadExportUsage> dead_usage_promise;
    const std::shared_future<findings::DeadExportUsage> dead_usage = dead_usage_promise.get_future().share();
    // dead.json's list, which the SARIF log holds too, which the findings
    // payload takes when it would judge alike, and whose length agent.json
    // takes when its own judge would be given the same settings.
    std::promise<std::vector<findings::DeadExport>> dead_promise;
    const findings::JudgedDeadExports judged_dead{
        .high_confidence = high_confidence,
        .config = {.library_example_globs = options.library_example_globs,
                   .dead_ok_globs = findings::dead_ok_allow_list({project_root}),
                   .library_mode = options.library_mode,
                   .python_library = options.python_library},
        .recorded_roots = root_paths,
        .dead = dead_promise.get_future().share(),
    };
    const std::shared_future<std::vector<findings::DeadExport>>& dead_list = judged_dead.dead;
    // Both need only the files: they are found from the start, as the list
    // and the SARIF log drawn from it are the longest chain of the writing.
    // What they print is shown with dead.json's messages.
    std::future<std::string> dead_list_messages = std::async(std::launch::async, [&] {
        platform::HeldStderr held;
        concurrency::fulfil(dead_usage_promise, [&] { return findings::DeadExportUsage(files); });
        concurrency::fulfil(dead_promise, [&] {
            return findings::find_dead_exports(dead_usage.get(), high_confidence, std::nullopt, judged_dead.config,
                                               root_paths);
        });
        return held.take();
    });

    // The cycles need only the run's edges: they are searched from the start,
    // beside what comes before the writing. The first root's document waits
    // for them only at its cycle view, the findings payload in its cycle pass.
    findings::FindingsSources sources = findings_sources(scan.root_results);
    // The run's edge ends are numbered once, for every pass over the edges,
    // here, while few other steps run: on a busy pool the numbering is long,
    // and the cycles, the barrels and the graph data wait for it.
    std::promise<findings::EdgeEndNumbers> edge_ends_promise;
    const std::shared_future<findings::EdgeEndNumbers> edge_ends = edge_ends_promise.get_future().share();
    sources.edge_ends = &edge_ends;
    concurrency::fulfil(edge_ends_promise, [&] { return findings::EdgeEndNumbers(sources.edges); });
    std::promise<findings::ImportCycles> cycles_promise;
    const std::shared_future<findings::ImportCycles> cycles = cycles_promise.get_future().share();
    sources.cycles = &cycles;
    std::future<void> cycles_found = std::async(std::launch::async, [&] {
        concurrency::fulfil(cycles_promise,
                            [&] { return findings::find_import_cycles(sources.edges, edge_ends.get()); });
    });
    // One barrel analysis of the run's files and edges serves the findings
    // payload, agent.json and the document of a run's only root; it too is
    // made from the start.
    std::promise<findings::BarrelChaos> barrels_promise;
    const std::shared_future<findings::BarrelChaos> barrels = barrels_promise.get_future().share();
    sources.barrels = &barrels;
    std::future<void> barrels_found = std::async(std::launch::async, [&] {
        concurrency::fulfil(barrels_promise,
                            [&] { return findings::analyze_barrels(files, sources.edges, edge_ends); });
    });

    const std::optional<glob::GlobSet> focus = compile_glob_list(options.focus_globs);
    const std::vector<std::string> exclude_list = extended_exclude_list(options.exclude_report_globs);
    const std::optional<glob::GlobSet> exclude = compile_glob_list(exclude_list);

    HandlerCoverage coverage =
        pair_run_handlers(files, scan.frontend_calls, scan.backend_handlers, focus, exclude);
    findings::PipelineSummary pipelines =
        findings::analyze_event_pipelines(files, focus, exclude, scan.frontend_calls, scan.backend_handlers,
                                          scan.call_payloads, scan.handler_payloads);

    // The crowds, the longest of the document views, are found from here on
    // when the run's only root holds all its files and recorded edges: its
    // document takes them (see AnalysisInputs::only_root_crowds).
    const bool crowds_ahead = scan.root_results.size() == 1 && scan.root_file_counts.size() == 1 &&
                              scan.root_file_counts.front() == files.size() && !sources.edges.empty();
    std::promise<std::vector<findings::Crowd>> crowds_promise;
    std::future<std::vector<findings::Crowd>> only_root_crowds = crowds_promise.get_future();
    std::future<void> crowds_found;
    if (crowds_ahead) {
        crowds_found = std::async(std::launch::async, [&] {
            concurrency::fulfil(crowds_promise, [&] { return findings::detect_crowds(files, &sources.edges); });
        });
    }
    // The records the run snapshot takes are made beside the other steps.
    std::optional<RunRecords> run_records;
    std::promise<void> run_edges_promise;
    std::future<void> run_edges_copied = run_edges_promise.get_future();
    const auto copy_run_edges = [&] {
        concurrency::fulfil(run_edges_promise, [&] {
            if (run_records) run_records->edges = sources.edges;
        });
    };

    // One pass for the quick wins' facts of the run's files serves agent.json
    // and the document of a root that has them all.
    std::promise<QuickWinRecordFacts> quick_wins_promise;
    const std::shared_future<QuickWinRecordFacts> quick_win_facts = quick_wins_promise.get_future().share();
    const auto find_quick_win_facts = [&] {
        concurrency::fulfil(quick_wins_promise, [&] { return quick_win_record_facts(files); });
    };

    sources.dead_usage = &dead_usage;

    AnalysisOptions root_options = per_root_options(options, roots, dir);
    // The artifacts are filed under the project's bucket and scan id: its own
    // repository's facts, whatever the process's directory.
    const snapshot::GitInfo git = snapshot::collect_git_info(project_root);
    AnalysisInputs inputs{
        .frontend_commands = std::move(scan.frontend_calls),
        .backend_commands = std::move(scan.backend_handlers),
        .missing_handlers = std::move(coverage.missing),
        .unregistered_handlers = std::move(coverage.unregistered),
        .unused_handlers = std::move(coverage.unused),
        .pipeline = std::move(pipelines.document),
        .schema_name = std::string(kSchemaName),
        .schema_version = std::string(kSchemaVersion),
        .git = git,
        .only_root_cycles = scan.root_results.size() == 1 ? &cycles : nullptr,
        .only_root_edge_ends = scan.root_results.size() == 1 ? &edge_ends : nullptr,
        .only_root_barrels = scan.root_results.size() == 1 ? &barrels : nullptr,
        .run_dead_usage = &dead_usage,
        .run_quick_win_facts = &quick_win_facts,
        .only_root_crowds = crowds_ahead ? &only_root_crowds : nullptr,
    };

    std::uint64_t line_total = 0;
    for (const snapshot::FileAnalysis& file : files) line_total += file.loc;
    const std::vector<std::string> languages = run_languages(scan.root_results);
    const nlohmann::json drift_json = drift_to_json(run_snapshot.metadata.entrypoint_drift);

    SemanticRun semantic = semantic_run.get();
    const std::string prelude_messages = held_prelude->take();
    held_prelude.reset();
    // A scan's own snapshot holds the run's edges and semantic facts: what
    // reads only those, the header and the files (the findings and the SARIF
    // log) reads it from the start, beside the save.
    const bool holds_run_records =
        run_snapshot.edges == sources.edges && run_snapshot.semantic_facts == semantic.facts;
    // The documents' health scores read the facts from here on: a copy is
    // kept when the run snapshot is to take them later.
    if (!holds_run_records) run_records.emplace(RunRecords{.edges = {}, .semantic_facts = semantic.facts});
    if (semantic.facts) inputs.semantic_facts = &*semantic.facts;

    // The steps that read the run snapshot's members beyond its header and
    // files start once it has them.
    GoAhead records_ready;

    // The big texts are rendered side by side, each from records no task
    // changes, and named one after the other in the fixed order; the files
    // made ahead are written while those before them are.
    std::vector<reports::ReportSection> sections;
    FileAhead circular_file, py_races_file, analysis_file, sarif_file, dead_file, handlers_file, findings_file,
        agent_file;
    std::uint64_t findings_bytes = 0;
    std::uint64_t agent_bytes = 0;
    std::promise<void> sections_promise;
    const std::shared_future<void> sections_ready = sections_promise.get_future().share();
    const fs::path report_path = dir / "report.html";
    std::promise<Result<void>> report_promise;
    std::future<Result<void>> report_written = report_promise.get_future();
    GoAhead report_turn;

    const auto render_analysis = [&] {
        bool published = false;
        const auto publish_sections = [&] {
            if (std::exchange(published, true)) return;
            if (dist) attach_dist_report(sections, *dist);
            sections_promise.set_value();
        };
        analysis_file.make([&](const fs_utils::NamingGate& may_name) -> Result<void> {
            // Each root's document is built when its turn comes and released
            // once written, so one root's copy of its files is alive at a time;
            // a run of one root copies none: its document reads the records.
            // The first is built at once, and the document is written under no
            // name until the files before it are written.
            std::size_t first_file = 0;
            const auto build_root = [&](std::size_t index) {
                const std::size_t count = index < scan.root_file_counts.size() ? scan.root_file_counts[index] : 0;
                const bool whole_run = first_file == 0 && count == files.size();
                // The last root's section completes them: the report and agent.json
                // are made while the document is still being built and written.
                const auto take_section = [&](reports::ReportSection section) {
                    sections.push_back(std::move(section));
                    if (index + 1 == scan.root_results.size()) publish_sections();
                };
                AnalysisJsonResult built =
                    build_analysis_json(index, take_root(scan, files, index, first_file, count), root_options,
                                        inputs, whole_run ? &files : nullptr, take_section);
                first_file += count;
                if (index + 1 == scan.root_results.size()) publish_sections();
                return built;
            };
            std::optional<AnalysisJsonResult> first_root;
            if (!scan.root_results.empty()) first_root = build_root(0);
            const AnalysisWrapper wrapper{
                .schema_name = kSchemaName,
                .schema_version = kSchemaVersion,
                .git = git,
                .file_count = files.size(),
                .line_total = line_total,
                .languages = languages,
                .root_count = scan.root_results.size(),
                .write_root_document = [&](json::Writer& writer, std::size_t index) -> Result<void> {
                    const std::string root_name = scan.root_results[index].root;
                    AnalysisJsonResult built =
                        index == 0 && first_root ? *std::exchange(first_root, std::nullopt) : build_root(index);
                    if (built.documents.empty()) {
                        return Error::custom(ErrorKind::Other,
                                             "no analysis document for root " + root_name);
                    }
                    write_analysis_document(writer, built.documents.front());
                    return success();
                },
                .pipeline_summary = inputs.pipeline,
                .strict_cycles = cycles.get().strict,
                .files = files,
                .entrypoint_drift = drift_json,
            };
            return write_ahead(
                dir, "analysis.json",
                [&](const fs_utils::PieceSink& sink) { return write_analysis_wrapper(wrapper, sink); }, may_name);
        });
        publish_sections();
    };

    sources.judged_dead = &judged_dead;
    const auto render_dead = [&] {
        dead_file.make([&](const fs_utils::NamingGate& may_name) -> Result<void> {
            platform::write_stderr(dead_list_messages.get());
            (void)dead_list.get();  // a list that failed fails the file
            return write_ahead(
                dir, "dead.json",
                [&](const fs_utils::PieceSink& sink) {
                    return json::write_pretty_pieces(sink, [&](json::Writer& out) -> Result<void> {
                        write_dead_json(out, dead_list.get());
                        return success();
                    });
                },
                may_name);
        });
    };
    const auto render_sarif = [&] {
        sarif_file.make([&](const fs_utils::NamingGate& may_name) -> Result<void> {
            if (!holds_run_records && !records_ready.wait()) return not_written();
            return write_ahead(
                dir, "report.sarif",
                [&](const fs_utils::PieceSink& sink) {
                    // Each part of the log is written once its inputs are
                    // found: the cycles come last.
                    findings::SarifArtifactWriter log(sink);
                    log.add_duplicates_and_gaps(sources.duplicates, inputs.missing_handlers, inputs.unused_handlers);
                    // Its edges are the run's, read in place or copied once the records are ready.
                    log.add_dead_exports(dead_list.get(), &run_snapshot, &edge_ends.get());
                    const std::vector<findings::Compilability> classes = findings::classes_of(
                        findings::classify_cycles(cycles.get(), sources.edges, edge_ends.get()).strict);
                    return log.finish(cycles.get().strict, classes, &inputs.pipeline);
                },
                may_name);
        });
    };

    const std::string project_text = paths::from_native(project_root);

    // agent.json takes the findings payload's TypeScript and memory lints
    // when the payload reads the run's files under the project, as it does.
    const bool lints_shared =
        !run_snapshot.metadata.roots.empty() && run_snapshot.metadata.roots.front() == project_text;
    std::promise<std::optional<BundleLints>> payload_lints_promise;
    std::future<std::optional<BundleLints>> payload_lints = payload_lints_promise.get_future();
    const auto render_findings = [&] {
        bool lints_given = false;
        findings_file.make([&](const fs_utils::NamingGate& may_name) -> Result<void> {
            if (!holds_run_records && !records_ready.wait()) return not_written();
            const findings::FindingsOptions findings_options{
                .library_example_globs = options.library_example_globs,
                .high_confidence = high_confidence,
                .library_mode = options.library_mode,
                .python_library = options.python_library,
            };
            // The longest part of the text is made while the report's last parts are found.
            std::optional<Result<std::string>> dead_parrots_text;
            findings::FindingsReport report = findings::build_findings_report(
                sources, run_snapshot, findings_options,
                [&](const std::vector<findings::DeadExport>& dead) { dead_parrots_text = findings::dead_parrots_json(dead); },
                dist);
            if (lints_shared) {
                payload_lints_promise.set_value(bundle_lints_from(report.ts_lint, report.memory_lint));
                lints_given = true;
            }
            const std::string* known_dead_parrots =
                dead_parrots_text && *dead_parrots_text ? &**dead_parrots_text : nullptr;
            // The text goes to the file a piece at a time, the dead parrots' from where they lie.
            Result<void> written = write_ahead(
                dir, "findings.json",
                [&](const fs_utils::PieceSink& sink) {
                    return findings::write_findings_json(report, known_dead_parrots, [&](std::string_view piece) {
                        findings_bytes += piece.size();
                        return sink(piece);
                    });
                },
                may_name);
            // The report's many small records are freed beside the later steps.
            memory::drop_beside(std::move(report));
            return written;
        });
        if (!lints_given) payload_lints_promise.set_value(std::nullopt);
    };

    // A run of one root that holds all the records builds its section over
    // the very files and edges agent.json reads.
    const bool section_covers_run = scan.root_results.size() == 1 && scan.root_file_counts.size() == 1 &&
                                    scan.root_file_counts.front() == files.size() && !options.skip_dead_symbols;
    // agent.json's judge has no library settings and the allow list of the
    // snapshot's roots.
    const auto judged_like_dead_json = [&] {
        const std::vector<fs::path> snapshot_roots(run_snapshot.metadata.roots.begin(),
                                                   run_snapshot.metadata.roots.end());
        return !high_confidence && !options.library_mode && !options.python_library && snapshot_roots == root_paths &&
               findings::dead_ok_allow_list(snapshot_roots) == judged_dead.config.dead_ok_globs;
    };
    const auto render_agent = [&] {
        agent_file.make([&](const fs_utils::NamingGate& may_name) -> Result<void> {
            if (!records_ready.wait()) return not_written();
            // What needs only the records and the sources is found while the
            // sections are built; what the section holds is taken from it.
            ForAiRecordFacts facts;
            std::optional<BundleLints> lints;
            const std::function<void()> before_sections[] = {
                [&] {
                    RecordFactsKnown known{
                        .from_section = section_covers_run, .barrels = &barrels, .quick_wins = &quick_win_facts};
                    if (judged_like_dead_json()) {
                        known.dead_exports = findings::count_unexplained_dead_exports(
                            dead_list.get(), run_snapshot.semantic_facts ? &*run_snapshot.semantic_facts : nullptr);
                    }
                    facts = for_ai_record_facts(files, run_snapshot, &dead_usage.get(), known);
                },
                [&] {
                    if (lints_shared) lints = payload_lints.get();
                    if (!lints) lints = lint_bundle_files(files, project_text);
                },
            };
            side_by_side::run_steps(before_sections);
            sections_ready.get();
            if (section_covers_run && !(sections.size() == 1 && take_section_record_facts(facts, sections.front()))) {
                ForAiRecordFacts rest = for_ai_record_facts(files, run_snapshot, &dead_usage.get(),
                                                            {.dead_exports = facts.dead_exports,
                                                             .barrels = &barrels,
                                                             .quick_wins = &quick_win_facts});
                facts = std::move(rest);
            }
            const ForAiReport report =
                build_for_ai_report(project_text, sections, files, std::move(facts), std::move(lints));
            return write_ahead(
                dir, "agent.json",
                [&](const fs_utils::PieceSink& sink) {
                    return write_for_ai_report_json(report, [&](std::string_view piece) {
                        agent_bytes += piece.size();
                        return sink(piece);
                    });
                },
                may_name);
        });
    };

    // The atlas's pack of the whole snapshot, with the memory overlay, is
    // built while the files before it are written; its messages wait for its turn.
    using AtlasPack = std::variant<findings::ContextPack, std::string>;
    std::promise<std::pair<AtlasPack, std::string>> atlas_pack_promise;
    std::future<std::pair<AtlasPack, std::string>> atlas_pack = atlas_pack_promise.get_future();
    const auto build_atlas_pack = [&] {
        try {
            platform::HeldStderr held;
            findings::ContextOptions request;
            request.json = true;
            request.full = true;
            request.with_sorrel = true;
            if (!records_ready.wait()) {
                atlas_pack_promise.set_value({not_written().message, held.take()});
                return;
            }
            AtlasPack pack = findings::build_context_pack(request, paths::from_native(project_root), run_snapshot);
            atlas_pack_promise.set_value({std::move(pack), held.take()});
        } catch (...) {
            atlas_pack_promise.set_exception(std::current_exception());
        }
    };

    // The page is made and written under no name while the files before it
    // are written; it is named at its turn.
    const auto render_report = [&] {
        try {
            sections_ready.get();
            // The page, the largest text made whole, is made once the snapshot
            // is saved, so that its peak does not stack on the save's.
            if (!records_ready.wait()) {
                report_promise.set_value(not_written());
                return;
            }
            const PreparedReportHtmlWrite write = prepare_report_html_file(report_path, sections, project_root);
            report_promise.set_value(write([&]() -> Result<void> {
                if (!report_turn.wait()) return not_written();
                return success();
            }));
        } catch (...) {
            report_promise.set_exception(std::current_exception());
        }
    };

    // The small files go ahead too: under a busy disk the flush of one took
    // a tenth of a second or more in the sequence.
    const auto small_file_ahead = [&](FileAhead& file, std::string_view name,
                                      const std::function<std::string()>& text) {
        file.make([&](const fs_utils::NamingGate& may_name) { return write_text_ahead(dir, name, text(), may_name); });
    };
    const auto write_circular = [&] {
        small_file_ahead(circular_file, "circular.json", [&] { return circular_json(cycles.get()); });
    };
    const auto write_py_races = [&] {
        small_file_ahead(py_races_file, "py_races.json", [&] { return py_races_json(files); });
    };
    const auto write_handlers = [&] {
        small_file_ahead(handlers_file, "handlers.json", [&] {
            return handlers_json(
                HandlerCoverage{inputs.missing_handlers, inputs.unregistered_handlers, inputs.unused_handlers});
        });
    };

    // Shows what a file's task printed and names the file.
    const auto name_in_turn = [&](FileAhead& file, std::string_view name) -> Result<void> {
        platform::write_stderr(file.messages());
        if (Result<void> named = file.name(); !named) return named;
        out.record(name);
        return success();
    };
    const auto write_in_order = [&]() -> Result<std::vector<std::string>> {
        if (Result<void> ready = ready_to_write.get(); !ready) return ready.take_error();
        if (Result<void> created = fs_utils::create_private_dirs(dir); !created) return created.take_error();
        run_edges_copied.get();
        become_run_snapshot(run_snapshot, std::move(run_records));
        records_ready.give(true);
        platform::write_stderr(prelude_messages);
        if (Result<void> named = name_in_turn(circular_file, "circular.json"); !named) return named.take_error();
        if (Result<void> named = name_in_turn(py_races_file, "py_races.json"); !named) return named.take_error();
        if (Result<void> named = name_in_turn(analysis_file, "analysis.json"); !named) return named.take_error();
        platform::write_stderr(dead_file.messages());
        platform::write_stderr(semantic.messages);
        if (Result<void> named = name_in_turn(sarif_file, "report.sarif"); !named) return named.take_error();
        if (Result<void> named = dead_file.name(); !named) return named.take_error();
        out.record("dead.json");
        if (Result<void> named = name_in_turn(handlers_file, "handlers.json"); !named) return named.take_error();
        if (Result<void> named = name_in_turn(findings_file, "findings.json"); !named) return named.take_error();
        const std::uint64_t findings_kb = findings_bytes >> 10;
        if (Result<void> named = name_in_turn(agent_file, "agent.json"); !named) return named.take_error();
        const std::uint64_t agent_kb = agent_bytes >> 10;

        // The atlas of the whole snapshot; its failure never ends the run.
        std::optional<std::pair<std::string, std::size_t>> atlas_shown;
        {
            auto [pack, messages] = atlas_pack.get();
            platform::write_stderr(messages);
            Result<ContextAtlasManifest> atlas =
                std::holds_alternative<std::string>(pack)
                    ? Result<ContextAtlasManifest>(Error::custom(ErrorKind::Other, std::get<std::string>(pack)))
                    : write_context_atlas(options.atlas_root.value_or(project_root),
                                          std::get<findings::ContextPack>(pack));
            if (atlas) {
                out.record(atlas->manifest);
                out.record(atlas->manifest_json);
                atlas_shown.emplace(display_relative_path(atlas->manifest), atlas->cards.size());
            } else {
                platform::write_stderr("[corvane][warn] failed to write Vevazar Adara: " + render_display(atlas.error()) +
                                       "\n");
            }
        }

        report_turn.give(true);
        if (Result<void> report =
                write_prepared_html_report(report_path, [&] { return report_written.get(); }, options.verbose);
            !report) {
            return report.take_error();
        }
        out.record("report.html");
        if (atlas_shown) {
            const std::string cards = " (" + std::to_string(atlas_shown->second) + " cards)";
            if (options.verbose) {
                platform::write_stderr("[corvane][debug] wrote Vevazar Adara to " + atlas_shown->first + cards + "\n");
            } else {
                print_ok_line("Vevazar Adara → " + atlas_shown->first + cards);
            }
        }

        // The counts of analysis.json: a run without a stored snapshot has
        // no header to take them from.
        const snapshot::SnapshotMetadata& metadata = run_snapshot.metadata;
        ArtifactManifestProject project{
            .name = metadata.git_repo,
            .languages = metadata.languages.empty() ? std::set<std::string>(languages.begin(), languages.end())
                                                    : metadata.languages,
            .files = files.size(),
            .loc = line_total};
        std::error_code unmeasured;
        const std::uintmax_t snapshot_bytes = fs::file_size(snapshot::snapshot_path(project_root), unmeasured);
        const ArtifactSizes sizes{.snapshot_kb = unmeasured ? 0 : snapshot_bytes >> 10,
                                  .findings_kb = findings_kb,
                                  .agent_kb = agent_kb};
        Result<std::string> manifest =
            build_artifact_manifest(artifact_manifest_examples(std::move(project), sizes, dist));
        if (!manifest) return manifest.take_error();
        if (Result<void> w = out.write("manifest.json", *manifest); !w) return w.take_error();
        return out.take_entries();
    };

    Result<std::vector<std::string>> written = not_written();
    const auto write_and_release = [&] {
        const auto refuse_the_rest = [&] {
            records_ready.give(false);
            for (FileAhead* file : {&circular_file, &py_races_file, &analysis_file, &sarif_file, &dead_file,
                                    &handlers_file, &findings_file, &agent_file}) {
                file->refuse();
            }
            report_turn.give(false);
        };
        try {
            written = write_in_order();
        } catch (...) {
            refuse_the_rest();
            throw;
        }
        refuse_the_rest();
    };
    const std::function<void()> tasks[] = {
        write_and_release, copy_run_edges, find_quick_win_facts, write_circular,  write_py_races,
        render_analysis,   render_dead,    render_sarif,         write_handlers,  render_findings,
        render_agent,      render_report,  build_atlas_pack,
    };
    concurrency::run_indexed_tasks(std::size(tasks), std::size(tasks), [&](std::size_t i) {
        tasks[i]();
        return true;
    });
    // The crowds, the cycles and the barrels read the sources' edges until they are found.
    if (crowds_found.valid()) crowds_found.wait();
    cycles_found.wait();
    barrels_found.wait();
    if (!written) return written;

    if (Result<void> refreshed = refresh_latest_artifacts(project_root); !refreshed) {
        platform::write_stderr("[corvane][warn] failed to refresh latest pointers: " +
                               render_display(refreshed.error()) + "\n");
    }
    // Nothing of size runs after the artifacts: the records go with the process.
    memory::leave_to_exit(std::move(sections));
    memory::leave_to_exit(std::move(sources));
    memory::leave_to_exit(std::move(scan));
    // So do the shared usage index, cycles and barrels, kept by copies of their futures.
    memory::leave_to_exit(std::shared_future(dead_usage));
    memory::leave_to_exit(std::shared_future(cycles));
    memory::leave_to_exit(std::shared_future(barrels));
    memory::leave_to_exit(std::shared_future(dead_list));
    memory::leave_to_exit(std::shared_future(quick_win_facts));
    return written;
}

}  // namespace

Result<std::vector<std::string>> write_analysis_artifacts(const fs::path& project_root,
                                                          const std::vector<std::string>& roots, ArtifactScan scan,
                                                          const ArtifactOptions& options,
                                                          const snapshot::Snapshot* snapshot,
                                                          std::optional<reports::DistReport> dist) {
    snapshot::Snapshot run_snapshot;
    if (snapshot) {
        run_snapshot.metadata = snapshot->metadata;
    } else {
        run_snapshot.metadata.roots = {paths::from_native(project_root)};
        run_snapshot.metadata.entrypoint_drift = run_drift(roots, scan.files);
    }
    run_snapshot.files = std::move(scan.files);
    Result<std::vector<std::string>> written = write_artifacts_from(
        project_root, roots, scan, options, run_snapshot, [] { return success(); }, std::move(dist));
    memory::leave_to_exit(std::move(run_snapshot));
    return written;
}

Result<std::vector<std::string>> write_scan_artifacts(const fs::path& project_root,
                                                      const std::vector<std::string>& roots, ArtifactScan scan,
                                                      const ArtifactOptions& options, snapshot::Snapshot& snapshot,
                                                      const std::function<Result<void>()>& before_writing) {
    return write_artifacts_from(project_root, roots, scan, options, snapshot, before_writing, std::nullopt);
}

fs::path artifact_dir_for_root(const fs::path& project_root) {
    const fs::path snapshot_file = snapshot::snapshot_path(project_root);
    if (!snapshot_file.has_parent_path()) return snapshot::project_cache_dir(project_root);
    return snapshot_file.parent_path();
}

Result<void> refresh_latest_artifacts(const fs::path& root) { return refresh_latest_copies(root); }

Result<snapshot::PendingReuseFence> save_snapshot_and_latest_copies(const snapshot::Snapshot& snapshot,
                                                                   const fs::path& root,
                                                                   const snapshot::KnownRecordTexts& known_texts) {
    Result<snapshot::PendingReuseFence> saved = snapshot::save_snapshot_fence_pending(snapshot, root, known_texts);
    if (saved) (void)refresh_latest_artifacts(root);
    return saved;
}

}  // namespace corv::analyzer
