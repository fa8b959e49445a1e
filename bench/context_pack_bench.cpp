// The context pack's lookups on a 20,000-file snapshot, against the time to
// read snapshot.json into records: who-imports of the most imported file and
// where-symbol of one exported name (each with the load, as the commands
// run), and the whole-repository pack's snapshot work (importer counts, the
// importer index, the risk slice and the action slice of every file as a
// target, memory and git facts left out).
//
// The snapshot is the one named by CORV_BENCH_SNAPSHOT (the cache's
// snapshot.json after `corv scan` of a `gen_ts_repo --files 20000`
// repository), else one built here: ten files per folder, an index.ts per
// folder re-exporting it, one to four imports per file through the folder
// barrels or directly, and a test file for one file in a hundred.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench_snapshot.h"
#include "findings/context/action_slice.h"
#include "findings/context/pack_assembly.h"
#include "findings/context/risk_slice.h"
#include "findings/query_answers/where_symbol.h"
#include "findings/query_answers/who_imports.h"
#include "snapshot/reader/snapshot_reader.h"

namespace {

using namespace corv::snapshot;
namespace findings = corv::analyzer::findings;

constexpr int kFileCount = 20000;
constexpr int kFilesPerFolder = 10;

std::string folder_of(int index) { return "src/part" + std::to_string(index / kFilesPerFolder); }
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
        ExportSymbol symbol;
        symbol.name = "fn" + std::to_string(index);
        symbol.kind = "function";
        symbol.line = 1;
        file.exports.push_back(std::move(symbol));
        snapshot.files.push_back(std::move(file));
        for (int i = 0, n = pick(1, 4); i < n && index > 0; ++i) {
            const int target = pick(0, index - 1);
            const bool through_barrel = pick(0, 2) == 0;
            snapshot.edges.push_back({file_path(index),
                                      through_barrel ? folder_of(target) + "/index.ts" : file_path(target), "import"});
        }
        if (index % kFilesPerFolder == 0) {
            FileAnalysis barrel;
            barrel.path = folder_of(index) + "/index.ts";
            snapshot.files.push_back(std::move(barrel));
        }
        snapshot.edges.push_back({folder_of(index) + "/index.ts", file_path(index), "reexport"});
        // One file in a hundred has a test beside it, importing it directly
        // and another file through the folder barrel.
        if (index % 100 == 0) {
            FileAnalysis test;
            test.path = folder_of(index) + "/file" + std::to_string(index) + ".test.ts";
            snapshot.edges.push_back({test.path, file_path(index), "import"});
            snapshot.edges.push_back({test.path, folder_of(index) + "/index.ts", "import"});
            snapshot.files.push_back(std::move(test));
        }
    }
    return snapshot;
}

const std::string& snapshot_text() { return corv::bench::bench_snapshot_text(synthetic_snapshot); }
const Snapshot& loaded() { return corv::bench::bench_snapshot(synthetic_snapshot); }

// The most imported snapshot file and the first export name met.
const std::string& hub_file() {
    static const std::string hub = [] {
        const findings::SnapshotFileIndex counts = findings::snapshot_file_index(loaded());
        std::string best;
        std::uint64_t most = 0;
        for (const FileAnalysis& file : loaded().files) {
            if (counts.importers(file.path) > most) {
                most = counts.importers(file.path);
                best = file.path;
            }
        }
        return best;
    }();
    return hub;
}

const std::string& some_symbol() {
    static const std::string name = [] {
        for (const FileAnalysis& file : loaded().files) {
            if (!file.exports.empty()) return file.exports.front().name;
        }
        return std::string("missing");
    }();
    return name;
}

void describe_input(benchmark::State& state) {
    state.counters["files"] = static_cast<double>(loaded().files.size());
    state.counters["edges"] = static_cast<double>(loaded().edges.size());
}

void BM_LoadSnapshot(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(parse_snapshot_json(snapshot_text()));
    describe_input(state);
}

void BM_LoadAndWhoImportsHub(benchmark::State& state) {
    hub_file();
    std::size_t found = 0;
    for (auto _ : state) {
        auto snapshot = parse_snapshot_json(snapshot_text());
        found = findings::resolve_query_target(*snapshot, hub_file()).results.size();
    }
    state.counters["importers"] = static_cast<double>(found);
}

void BM_LoadAndWhereSymbol(benchmark::State& state) {
    some_symbol();
    std::size_t found = 0;
    for (auto _ : state) {
        auto snapshot = parse_snapshot_json(snapshot_text());
        found = findings::resolve_where_symbol(snapshot->files, some_symbol()).results.size();
    }
    state.counters["declarations"] = static_cast<double>(found);
}

// The pack's snapshot work for a request without --file, on loaded records.
void BM_WholeRepositoryPack(benchmark::State& state) {
    const Snapshot& snapshot = loaded();
    const findings::ContextOptions request;
    std::size_t tests = 0;
    for (auto _ : state) {
        const findings::PackIndexes indexes = findings::build_pack_indexes(snapshot);
        const std::vector<std::string> targets = findings::request_target_files(request, snapshot, indexes.files);
        benchmark::DoNotOptimize(findings::rank_risk_targets(targets, indexes.files));
        const findings::ActionSlice action =
            findings::build_action_slice(request, {snapshot, indexes.files, indexes.importers, "/nonexistent"}, {});
        tests = action.likely_tests.size();
    }
    describe_input(state);
    state.counters["likely_tests"] = static_cast<double>(tests);
}

// The pack `corv auto` writes the atlas from: the whole snapshot, the
// memory overlay asked for (no outside tool on PATH in a bench run).
void BM_BuildContextPackForAuto(benchmark::State& state) {
    const Snapshot& snapshot = loaded();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            findings::build_context_pack({.with_sorrel = true, .json = true, .full = true}, "/nonexistent", snapshot));
    }
    describe_input(state);
}

// A pack for the most imported file, on loaded records.
void BM_BuildContextPackForHub(benchmark::State& state) {
    const Snapshot& snapshot = loaded();
    hub_file();
    for (auto _ : state) {
        benchmark::DoNotOptimize(findings::build_context_pack({.file = hub_file()}, "/nonexistent", snapshot));
    }
    describe_input(state);
}

BENCHMARK(BM_LoadSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndWhoImportsHub)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndWhereSymbol)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRepositoryPack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildContextPackForAuto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildContextPackForHub)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
