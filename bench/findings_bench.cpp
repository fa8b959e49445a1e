// Dead exports, import cycles and the twins findings on a 20,000-file
// snapshot, from a warm snapshot: the time to read snapshot.json into
// records, the time of each finding on the loaded records, and both
// together, so that the share of loading can be read off. The twins pass
// also runs on 20,000 records where one name is exported by 5,000 files.
// The findings artifacts (scan results rebuilt with the duplicate ranking,
// the findings payload with its lints, SARIF, every root's graph data) run
// on the loaded records, arranged as the artifacts writer runs them, and,
// with the load, as a whole; the per-file lints of the payload and the
// summary's tallies (dead parrots and twin groups on one export index) also
// run alone.
//
// The snapshot is the one named by CORV_BENCH_SNAPSHOT (for example the
// cache's snapshot.json after `corv scan` of a `gen_ts_repo --files 20000`
// repository), else one built here in the generator's shape: ten files per
// folder, an index.ts per folder re-exporting it (every third one by name),
// one to four imports per file, mostly backwards and about 3% forwards, so
// that cycles exist.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "artifacts/graph_data.h"
#include "bench_snapshot.h"
#include "common/concurrency/fulfil.h"
#include "findings/cycles/cycles.h"
#include "findings/findings_payload/file_lints.h"
#include "findings/findings_payload/findings_builder.h"
#include "findings/sarif/sarif_report.h"
#include "findings/cycles/cycle_classification.h"
#include "findings/barrels/barrel_chaos.h"
#include "findings/dead_exports/dead_exports.h"
#include "findings/dead_exports/dead_ok_allow_list.h"
#include "findings/findings_payload/findings_json.h"
#include "findings/findings_payload/findings_tally.h"
#include "findings/twins/dead_parrots.h"
#include "findings/twins/exact_twins.h"
#include "artifacts/findings_sources.h"
#include "platform/process_setup.h"
#include "scan/snapshot_scan_results.h"
#include "snapshot/json_writer.h"
#include "snapshot/reader/snapshot_reader.h"
#include "support/side_by_side.h"

namespace {

using namespace corv::snapshot;
namespace findings = corv::analyzer::findings;

constexpr int kFileCount = 20000;
constexpr int kFilesPerFolder = 10;

std::string folder_of(int index) {
    const int folder = index / kFilesPerFolder;
    return "src/area" + std::to_string(folder / 100) + "/mod" + std::to_string(folder / 10 % 10) + "/part" +
           std::to_string(folder % 10);
}

std::string file_path(int index) { return folder_of(index) + "/file" + std::to_string(index) + ".ts"; }

Snapshot synthetic_snapshot() {
    std::mt19937 random(20000);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    Snapshot snapshot;
    snapshot.metadata.schema_version = "0.11.0";
    snapshot.metadata.roots = {"/work/app"};
    for (int index = 0; index < kFileCount; ++index) {
        FileAnalysis file;
        file.path = file_path(index);
        file.language = "ts";
        file.kind = "code";
        for (int i = 0; i < pick(2, 4); ++i) {
            ExportSymbol symbol;
            symbol.name = "fn" + std::to_string(index) + "_" + std::to_string(i);
            symbol.kind = "function";
            symbol.export_type = "named";
            symbol.line = static_cast<std::uint64_t>(3 + i * 5);
            file.exports.push_back(std::move(symbol));
        }
        for (int i = 0, n = pick(1, 4); i < n && index > 0; ++i) {
            const bool forward = pick(0, 99) < 3 && index + 1 < kFileCount;
            const int target = forward ? pick(index + 1, std::min(kFileCount - 1, index + 500)) : pick(0, index - 1);
            ImportEntry entry;
            entry.source = "./file" + std::to_string(target);
            entry.source_raw = entry.source;
            entry.resolved_path = file_path(target);
            entry.line = static_cast<std::uint64_t>(i + 1);
            entry.symbols.push_back(ImportSymbol{"fn" + std::to_string(target) + "_" + std::to_string(pick(0, 1)),
                                                 std::nullopt, false});
            snapshot.edges.push_back(GraphEdge{file.path, *entry.resolved_path, "import"});
            file.imports.push_back(std::move(entry));
        }
        file.local_uses = {"helper", "options"};
        snapshot.files.push_back(std::move(file));
        if (index % kFilesPerFolder == kFilesPerFolder - 1) {
            FileAnalysis barrel;
            barrel.path = folder_of(index) + "/index.ts";
            barrel.language = "ts";
            for (int member = index - kFilesPerFolder + 1; member <= index; ++member) {
                ReexportEntry entry;
                entry.source = "./file" + std::to_string(member);
                // Every third folder names what it re-exports (the first
                // export of each file); the others re-export everything.
                if (index / kFilesPerFolder % 3 == 0) {
                    entry.kind = reexport_kind::Named{{{"fn" + std::to_string(member) + "_0",
                                                        "fn" + std::to_string(member) + "_0"}}};
                } else {
                    entry.kind = reexport_kind::Star{};
                }
                entry.resolved = file_path(member);
                snapshot.edges.push_back(GraphEdge{barrel.path, *entry.resolved, "reexport"});
                barrel.reexports.push_back(std::move(entry));
            }
            snapshot.files.push_back(std::move(barrel));
        }
    }
    return snapshot;
}

const std::string& snapshot_text() { return corv::bench::bench_snapshot_text(synthetic_snapshot); }

const Snapshot& loaded() { return corv::bench::bench_snapshot(synthetic_snapshot); }

std::size_t dead_count(const Snapshot& snapshot) {
    return findings::find_dead_exports(snapshot.files, false, std::nullopt, {}, {"/nonexistent"}).size();
}

// What `corv twins` computes: dead parrots, exact twins, barrel chaos.
std::size_t twins_pass(const std::vector<FileAnalysis>& files, const Snapshot& snapshot) {
    return findings::find_symbol_dead_parrots(files, false).dead_parrots.size() +
           findings::find_exact_twins(files, false, {}, {}).size() +
           findings::analyze_barrels(snapshot).missing_barrels.size();
}

std::size_t cycle_count(const Snapshot& snapshot) {
    const findings::ClassifiedCycles cycles = findings::find_classified_cycles(snapshot.edges);
    return cycles.strict.size() + cycles.lazy.size();
}

void describe_input(benchmark::State& state) {
    state.counters["files"] = static_cast<double>(loaded().files.size());
    state.counters["edges"] = static_cast<double>(loaded().edges.size());
}

// The mean wall time of each phase of a timed run, in milliseconds, shown
// beside the run's own figure: the snapshot's destruction is on the clock of
// both load benchmarks (a command leaves it to the exit), and it is slower
// after the artifacts than right after the parse.
class PhaseTimes {
public:
    explicit PhaseTimes(benchmark::State& state) : state_(state) {}
    PhaseTimes(const PhaseTimes&) = delete;
    PhaseTimes& operator=(const PhaseTimes&) = delete;
    ~PhaseTimes() {
        const auto runs = static_cast<double>(std::max<benchmark::IterationCount>(1, state_.iterations()));
        for (const auto& [name, total] : totals_) state_.counters[name + "_ms"] = total / runs;
    }

    // Runs `step` and adds its time to the phase `name`.
    template <class Step>
    decltype(auto) time(const char* name, Step&& step) {
        const Added added{totals_[name], std::chrono::steady_clock::now()};
        return step();
    }

private:
    struct Added {
        double& total;
        std::chrono::steady_clock::time_point started;
        ~Added() {
            total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        }
    };

    benchmark::State& state_;
    std::map<std::string, double> totals_;
};

// The snapshot's records freed on the clock.
template <class Loaded>
void destroy(Loaded& snapshot) {
    [[maybe_unused]] const Loaded gone = std::move(snapshot);
}

void BM_LoadSnapshot(benchmark::State& state) {
    PhaseTimes phases(state);
    for (auto _ : state) {
        auto snapshot = phases.time("parse", [] { return parse_snapshot_json(snapshot_text()); });
        benchmark::DoNotOptimize(snapshot);
        phases.time("destroy", [&] { destroy(snapshot); });
    }
    describe_input(state);
    state.counters["MB"] = static_cast<double>(snapshot_text().size()) / 1e6;
}

void BM_DeadExports(benchmark::State& state) {
    std::size_t found = 0;
    for (auto _ : state) found = dead_count(loaded());
    describe_input(state);
    state.counters["dead"] = static_cast<double>(found);
}

void BM_Cycles(benchmark::State& state) {
    std::size_t found = 0;
    for (auto _ : state) found = cycle_count(loaded());
    describe_input(state);
    state.counters["cycles"] = static_cast<double>(found);
}

void BM_LoadAndDeadExports(benchmark::State& state) {
    for (auto _ : state) {
        auto snapshot = parse_snapshot_json(snapshot_text());
        benchmark::DoNotOptimize(dead_count(*snapshot));
    }
    describe_input(state);
}

void BM_LoadAndCycles(benchmark::State& state) {
    for (auto _ : state) {
        auto snapshot = parse_snapshot_json(snapshot_text());
        benchmark::DoNotOptimize(cycle_count(*snapshot));
    }
    describe_input(state);
}

void BM_TwinsPass(benchmark::State& state) {
    std::size_t found = 0;
    loaded();  // parsed once, before the clock runs
    for (auto _ : state) found = twins_pass(loaded().files, loaded());
    describe_input(state);
    state.counters["found"] = static_cast<double>(found);
}

// The three parts of the twins pass alone.
void BM_DeadParrots(benchmark::State& state) {
    loaded();
    for (auto _ : state) benchmark::DoNotOptimize(findings::find_symbol_dead_parrots(loaded().files, false));
}
void BM_ExactTwins(benchmark::State& state) {
    loaded();
    for (auto _ : state) benchmark::DoNotOptimize(findings::find_exact_twins(loaded().files, false, {}, {}));
}
// What the findings summary counts on one export index: the symbol dead
// parrots and the exact twin groups of one language.
void BM_SnapshotTallies(benchmark::State& state) {
    loaded();
    for (auto _ : state) benchmark::DoNotOptimize(findings::tally_snapshot(loaded()));
}
void BM_BarrelChaos(benchmark::State& state) {
    loaded();
    for (auto _ : state) benchmark::DoNotOptimize(findings::analyze_barrels(loaded()));
}

// 20,000 records: one name exported by 5,000 files (with fingerprints from
// a few signatures), 2,000 names by 10 files each.
std::vector<FileAnalysis> skewed_records() {
    std::vector<FileAnalysis> files;
    for (int index = 0; index < kFileCount; ++index) {
        FileAnalysis file;
        file.path = file_path(index);
        file.language = "ts";
        ExportSymbol symbol;
        symbol.kind = "function";
        symbol.export_type = "named";
        symbol.line = 1;
        if (index < 5000) {
            symbol.name = "Shared";
            file.signature_uses.push_back(
                SignatureUse{"Shared", SignatureUsage::parameter, "T" + std::to_string(index % 7), std::nullopt});
        } else if (index < 5000 + 2000 * 10) {
            symbol.name = "Name" + std::to_string((index - 5000) % 2000);
        }
        if (!symbol.name.empty()) file.exports.push_back(std::move(symbol));
        files.push_back(std::move(file));
    }
    return files;
}

void BM_TwinsPassSkewed(benchmark::State& state) {
    static const std::vector<FileAnalysis> files = skewed_records();
    std::size_t found = 0;
    for (auto _ : state) found = findings::find_exact_twins(files, false, {}, {}).size();
    state.counters["groups"] = static_cast<double>(found);
}

std::vector<std::string> site_files(const corv::analyzer::CommandSiteMap& sites) {
    std::vector<std::string> files;
    for (const auto& [name, listed] : sites) {
        for (const auto& site : listed) files.push_back(site.path);
    }
    return files;
}

// A sink that keeps nothing of the pieces but their size, as the artifacts'
// files take them.
corv::json::PieceSink counted(std::size_t& size) {
    return [&size](std::string_view piece) -> corv::Result<void> {
        size += piece.size();
        return corv::success();
    };
}

// What the artifacts writer leaves to the process's exit instead of freeing.
struct LeftToExit {
    corv::analyzer::ScanResults results;
    findings::FindingsSources sources;
    std::shared_future<std::vector<findings::DeadExport>> dead;
    std::shared_future<findings::ImportCycles> cycles;
    std::shared_future<findings::BarrelChaos> barrels;
    std::shared_future<findings::DeadExportUsage> usage;
    findings::FindingsReport report;
};

// What the artifacts of a findings run take from a snapshot, arranged as
// a run from a snapshot arranges it: the scan results with their ranked
// duplicates are rebuilt before the artifacts writer starts; the writer
// starts the dead-export usage and the dead.json list, makes the payload's
// sources and numbers the edge ends while few other tasks run, then starts
// the import cycles and the barrels over that numbering; then, side by side
// as the writer's tasks run, the SARIF text drawn from the list, the
// findings payload (lints included: they read the sources under the
// snapshot's roots) with its JSON text, and each root's graph data at the
// default limits; the payload's dead parrots are written while its last
// parts are found. The payload waits for the cycles, the barrels, the
// usage and the dead.json list (its own when judged with its settings) as
// the writer's does. What the writer frees is freed here; what it leaves to
// the exit goes to `left`.
std::size_t findings_artifacts(const Snapshot& snapshot, LeftToExit& left) {
    left.results = corv::analyzer::scan_results_without_records(snapshot);
    const corv::analyzer::ScanResults& results = left.results;
    findings::FindingsSources& sources = left.sources;
    std::promise<findings::DeadExportUsage> usage_promise;
    const std::shared_future<findings::DeadExportUsage> usage = usage_promise.get_future().share();
    const std::vector<std::filesystem::path> roots(snapshot.metadata.roots.begin(), snapshot.metadata.roots.end());
    std::promise<std::vector<findings::DeadExport>> dead_promise;
    const findings::JudgedDeadExports dead{.config = {.dead_ok_globs = findings::dead_ok_allow_list({roots.front()})},
                                           .recorded_roots = roots,
                                           .dead = dead_promise.get_future().share()};
    std::future<void> dead_listed = std::async(std::launch::async, [&] {
        corv::concurrency::fulfil(usage_promise, [&] { return findings::DeadExportUsage(snapshot.files); });
        corv::concurrency::fulfil(dead_promise, [&] {
            return findings::find_dead_exports(usage.get(), false, std::nullopt, dead.config, roots);
        });
    });
    sources = corv::analyzer::findings_sources(results.contexts);
    std::promise<findings::EdgeEndNumbers> edge_ends_promise;
    const std::shared_future<findings::EdgeEndNumbers> edge_ends = edge_ends_promise.get_future().share();
    corv::concurrency::fulfil(edge_ends_promise, [&] { return findings::EdgeEndNumbers(sources.edges); });
    std::promise<findings::ImportCycles> cycles_promise;
    const std::shared_future<findings::ImportCycles> cycles = cycles_promise.get_future().share();
    std::future<void> cycles_found = std::async(std::launch::async, [&] {
        corv::concurrency::fulfil(cycles_promise,
                                  [&] { return findings::find_import_cycles(sources.edges, edge_ends.get()); });
    });
    std::promise<findings::BarrelChaos> barrels_promise;
    const std::shared_future<findings::BarrelChaos> barrels = barrels_promise.get_future().share();
    std::future<void> barrels_found = std::async(std::launch::async, [&] {
        corv::concurrency::fulfil(barrels_promise, [&] {
            return findings::analyze_barrels(snapshot.files, sources.edges, edge_ends);
        });
    });
    sources.edge_ends = &edge_ends;
    sources.cycles = &cycles;
    sources.barrels = &barrels;
    sources.dead_usage = &usage;
    sources.judged_dead = &dead;
    std::size_t sarif_size = 0, findings_size = 0, graph_nodes = 0;
    const std::function<void()> tasks[] = {
        [&] {
            findings::SarifArtifactWriter log(counted(sarif_size));
            log.add_duplicates_and_gaps(sources.duplicates, {}, {});
            log.add_dead_exports(dead.dead.get(), &snapshot, &edge_ends.get());
            (void)log.finish(cycles.get().strict, {}, nullptr);
        },
        [&] {
            std::optional<corv::Result<std::string>> dead_parrots_text;
            findings::FindingsReport report = findings::build_findings_report(
                sources, snapshot, {},
                [&](const std::vector<findings::DeadExport>& dead) { dead_parrots_text = findings::dead_parrots_json(dead); });
            (void)findings::write_findings_json(report, &**dead_parrots_text, counted(findings_size));
            left.report = std::move(report);
        },
        [&] {
            const std::vector<std::string> frontend = site_files(results.frontend_commands);
            const std::vector<std::string> backend = site_files(results.backend_commands);
            // The records of a root are read from the snapshot (whose roots are one).
            // An only root's edges are the run's, numbered once.
            for (const corv::analyzer::RootScanResult& root : results.contexts) {
                const auto graph = corv::analyzer::build_graph_data(
                    snapshot.files, root.edges, root.line_counts, frontend, backend,
                    corv::analyzer::kDefaultGraphMaxNodes, corv::analyzer::kDefaultGraphMaxEdges,
                    results.contexts.size() == 1 ? &edge_ends.get() : nullptr);
                graph_nodes += graph ? graph->nodes.size() : 0;
            }
        },
    };
    corv::side_by_side::run_steps(tasks);
    sources.edge_ends = nullptr;
    sources.cycles = nullptr;
    sources.barrels = nullptr;
    sources.dead_usage = nullptr;
    sources.judged_dead = nullptr;
    left.dead = dead.dead;
    left.cycles = cycles;
    left.barrels = barrels;
    left.usage = usage;
    return sarif_size + findings_size + graph_nodes;
}

// One run of the artifacts; what the writer leaves to the exit is freed
// off the clock.
template <class Run>
void timed_artifacts(benchmark::State& state, Run&& run) {
    LeftToExit left;
    benchmark::DoNotOptimize(run(left));
    state.PauseTiming();
    left = {};
    state.ResumeTiming();
}

void BM_FindingsArtifacts(benchmark::State& state) {
    loaded();
    for (auto _ : state) timed_artifacts(state, [](LeftToExit& left) { return findings_artifacts(loaded(), left); });
    describe_input(state);
}

// The dead-export usage and the dead.json list as the artifacts writer
// builds them, alone; both are freed off the clock, as the writer leaves
// them to the exit.
void BM_DeadExportUsageAndList(benchmark::State& state) {
    const std::vector<std::filesystem::path> roots(loaded().metadata.roots.begin(), loaded().metadata.roots.end());
    const findings::DeadFilterConfig config{.dead_ok_globs = findings::dead_ok_allow_list({roots.front()})};
    std::size_t found = 0;
    for (auto _ : state) {
        std::optional<findings::DeadExportUsage> usage(std::in_place, loaded().files);
        std::vector<findings::DeadExport> dead = findings::find_dead_exports(*usage, false, std::nullopt, config, roots);
        state.PauseTiming();
        found = dead.size();
        dead = {};
        usage.reset();
        state.ResumeTiming();
    }
    describe_input(state);
    state.counters["dead"] = static_cast<double>(found);
}

// The texts of the SARIF log and of the findings payload, and the barrels
// and cycles passes, each alone, on inputs made once as the artifacts writer
// makes them.
template <class T>
std::shared_future<T> ready(T value) {
    std::promise<T> promise;
    promise.set_value(std::move(value));
    return promise.get_future().share();
}

struct TextInputs {
    corv::analyzer::ScanResults results;
    findings::FindingsSources sources;
    std::shared_future<findings::EdgeEndNumbers> edge_ends;
    std::shared_future<findings::ImportCycles> cycles;
    std::shared_future<findings::BarrelChaos> barrels;
    std::shared_future<findings::DeadExportUsage> usage;
    findings::JudgedDeadExports dead;
    findings::FindingsReport report;
};

const TextInputs& text_inputs() {
    static const TextInputs* const inputs = [] {
        const Snapshot& snapshot = loaded();
        auto* made = new TextInputs;
        made->results = corv::analyzer::scan_results_without_records(snapshot);
        made->sources = corv::analyzer::findings_sources(made->results.contexts);
        const std::vector<std::filesystem::path> roots(snapshot.metadata.roots.begin(), snapshot.metadata.roots.end());
        made->usage = ready(findings::DeadExportUsage(snapshot.files));
        made->dead = {.config = {.dead_ok_globs = findings::dead_ok_allow_list({roots.front()})},
                      .recorded_roots = roots};
        made->dead.dead = ready(findings::find_dead_exports(made->usage.get(), false, std::nullopt, made->dead.config, roots));
        made->edge_ends = ready(findings::EdgeEndNumbers(made->sources.edges));
        made->cycles = ready(findings::find_import_cycles(made->sources.edges, made->edge_ends.get()));
        made->barrels = ready(findings::analyze_barrels(snapshot.files, made->sources.edges, made->edge_ends));
        made->sources.edge_ends = &made->edge_ends;
        made->sources.cycles = &made->cycles;
        made->sources.barrels = &made->barrels;
        made->sources.dead_usage = &made->usage;
        made->sources.judged_dead = &made->dead;
        made->report = findings::build_findings_report(made->sources, snapshot, {});
        return made;
    }();
    return *inputs;
}

void BM_SarifText(benchmark::State& state) {
    const TextInputs& inputs = text_inputs();
    std::size_t size = 0;
    for (auto _ : state) {
        size = 0;
        findings::SarifArtifactWriter log(counted(size));
        log.add_duplicates_and_gaps(inputs.sources.duplicates, {}, {});
        log.add_dead_exports(inputs.dead.dead.get(), &loaded(), &inputs.edge_ends.get());
        (void)log.finish(inputs.cycles.get().strict, {}, nullptr);
    }
    state.counters["MB"] = static_cast<double>(size) / 1e6;
}

void BM_FindingsJson(benchmark::State& state) {
    const TextInputs& inputs = text_inputs();
    std::size_t size = 0;
    for (auto _ : state) size = findings::findings_to_json(inputs.report)->size();
    state.counters["MB"] = static_cast<double>(size) / 1e6;
}

void BM_BarrelsOverNumberedEdges(benchmark::State& state) {
    const TextInputs& inputs = text_inputs();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            findings::analyze_barrels(loaded().files, inputs.sources.edges, inputs.edge_ends));
    }
}

void BM_CyclesOverNumberedEdges(benchmark::State& state) {
    const TextInputs& inputs = text_inputs();
    for (auto _ : state) {
        benchmark::DoNotOptimize(findings::find_import_cycles(inputs.sources.edges, inputs.edge_ends.get()));
    }
}

// The snapshot's own text, written as `corv scan` writes it, handed to a
// sink that keeps nothing: the writer the findings texts share.
void BM_WriteSnapshot(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) {
        size = 0;
        const auto written = write_snapshot_json(loaded(), [&](std::string_view piece) -> corv::Result<void> {
            size += piece.size();
            return corv::success();
        });
        benchmark::DoNotOptimize(written);
    }
    state.counters["MB"] = static_cast<double>(size) / 1e6;
}

// The per-file lints of the findings payload alone: every file read under
// the snapshot's first root and linted.
void BM_FileLints(benchmark::State& state) {
    const std::vector<std::filesystem::path> roots{loaded().metadata.roots.front()};
    std::size_t found = 0;
    for (auto _ : state) {
        const findings::FileLintResults lints =
            findings::run_file_lints(loaded().files, roots, {.ts = true, .react = true, .memory = true});
        found = lints.ts.size() + lints.react.size() + lints.memory.size();
    }
    describe_input(state);
    state.counters["found"] = static_cast<double>(found);
}

// The scan results the artifacts take, rebuilt from the snapshot alone; they
// are freed off the clock, as the writer leaves them to the exit.
void BM_ScanResultsFromSnapshot(benchmark::State& state) {
    loaded();
    for (auto _ : state) {
        corv::analyzer::ScanResults results = corv::analyzer::scan_results_without_records(loaded());
        state.PauseTiming();
        results = {};
        state.ResumeTiming();
    }
    describe_input(state);
}

void BM_LoadAndFindingsArtifacts(benchmark::State& state) {
    PhaseTimes phases(state);
    for (auto _ : state) {
        timed_artifacts(state, [&](LeftToExit& left) {
            auto snapshot = phases.time("parse", [] { return parse_snapshot_json(snapshot_text()); });
            const std::size_t made = phases.time("artifacts", [&] { return findings_artifacts(*snapshot, left); });
            phases.time("destroy", [&] { destroy(snapshot); });
            return made;
        });
    }
    describe_input(state);
}

// Each step here runs on every core: each is timed by the wall clock, and its
// CPU column is the whole process's.
BENCHMARK(BM_LoadSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_FindingsArtifacts)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_LoadAndFindingsArtifacts)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_ScanResultsFromSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_FileLints)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_DeadExportUsageAndList)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_SarifText)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_FindingsJson)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_BarrelsOverNumberedEdges)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_CyclesOverNumberedEdges)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_WriteSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_TwinsPass)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_TwinsPassSkewed)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_DeadParrots)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_ExactTwins)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_SnapshotTallies)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_BarrelChaos)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_DeadExports)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_Cycles)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_LoadAndDeadExports)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_LoadAndCycles)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

// Set up as corv's own process is, so that the passes allocate under the
// same heap settings as in a scan.
int main(int argc, char** argv) {
    corv::platform::prepare_process();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
