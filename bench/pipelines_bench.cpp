// The pipeline summary on a 20,000-file Tauri snapshot, from a warm
// snapshot: reading snapshot.json into records, then rebuilding the command
// maps and running the pipeline analysis on the loaded records (what
// `corv pipelines` adds to the load; the target is under a tenth of it).
// Also the per-scan passes over the same files: manifest summaries of a root
// holding package.json, Cargo.toml and pyproject.toml, and the entrypoint
// drift.
//
// The snapshot is the one named by CORV_BENCH_SNAPSHOT (a scanned Tauri
// project's snapshot.json), else one built here: 18,000 TypeScript files, each invoking one or
// two of 2,000 commands, emitting or listening to one of 3,000 events (some
// awaited), with a few string literals and exports; 2,000 Rust files, each
// defining and registering one handler and emitting two events, a tenth of
// them marked as entry points.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "bench_snapshot.h"
#include "findings/duplicate_exports/command_maps.h"
#include "findings/pipelines/event_pipelines.h"
#include "passes/entrypoints/entrypoint_drift.h"
#include "passes/entrypoints/entrypoint_summaries.h"
#include "passes/manifests/manifest_summaries.h"
#include "snapshot/reader/snapshot_reader.h"

namespace {

using namespace corv::snapshot;
namespace findings = corv::analyzer::findings;
namespace fs = std::filesystem;

constexpr int kTsFiles = 18000;
constexpr int kRustFiles = 2000;
constexpr int kEvents = 3000;

EventRef event_ref(std::string name, std::uint64_t line, bool awaited) {
    EventRef ref;
    ref.raw_name = name;
    ref.name = std::move(name);
    ref.line = line;
    ref.kind = "emit_literal";
    ref.awaited = awaited;
    return ref;
}

CommandRef command_ref(std::string name, std::uint64_t line) {
    CommandRef ref;
    ref.name = std::move(name);
    ref.line = line;
    return ref;
}

Snapshot synthetic_snapshot() {
    std::mt19937 random(21);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto event_name = [](int index) {
        return "area" + std::to_string(index % 40) + ":event-" + std::to_string(index);
    };
    Snapshot snapshot;
    snapshot.metadata.schema_version = "0.11.0";
    snapshot.metadata.roots = {"/work/app"};
    for (int index = 0; index < kTsFiles; ++index) {
        FileAnalysis file;
        file.path = "src/view" + std::to_string(index / 10) + "/part" + std::to_string(index) + ".ts";
        file.language = "ts";
        file.kind = "code";
        for (int i = 0, n = pick(1, 2); i < n; ++i) {
            file.command_calls.push_back(command_ref("cmd_" + std::to_string(pick(0, kRustFiles + 200)), 3 + i));
        }
        const std::string event = event_name(pick(0, kEvents - 1));
        if (pick(0, 1) == 0)
            file.event_emits.push_back(event_ref(event, 8, false));
        else
            file.event_listens.push_back(event_ref(event, 9, pick(0, 1) == 0));
        for (int i = 0; i < 4; ++i) {
            file.string_literals.push_back(
                {i == 0 ? event : "label-" + std::to_string(pick(0, 50000)), static_cast<std::uint64_t>(9 + i)});
        }
        for (int i = 0; i < 3; ++i) {
            ExportSymbol symbol;
            symbol.name = "part" + std::to_string(index) + "_" + std::to_string(i);
            symbol.kind = "function";
            symbol.line = static_cast<std::uint64_t>(20 + i);
            file.exports.push_back(std::move(symbol));
        }
        snapshot.files.push_back(std::move(file));
    }
    for (int index = 0; index < kRustFiles; ++index) {
        FileAnalysis file;
        file.path = "src-tauri/src/commands/cmd" + std::to_string(index) + ".rs";
        file.language = "rs";
        file.kind = "code";
        file.command_handlers.push_back(command_ref("cmd_" + std::to_string(index), 4));
        file.tauri_registered_handlers.push_back("cmd_" + std::to_string(index));
        for (int i = 0; i < 2; ++i)
            file.event_emits.push_back(event_ref(event_name(pick(0, kEvents - 1)), 10 + i, false));
        if (index % 10 == 0) file.entry_points.push_back("main");
        snapshot.files.push_back(std::move(file));
    }
    return snapshot;
}

const std::string& snapshot_text() { return corv::bench::bench_snapshot_text(synthetic_snapshot); }

const Snapshot& loaded() { return corv::bench::bench_snapshot(synthetic_snapshot); }

std::size_t pipeline_chains(const Snapshot& snapshot) {
    const findings::CommandMaps maps = findings::collect_command_maps(snapshot.files);
    const findings::PipelineSummary summary =
        findings::analyze_event_pipelines(snapshot.files, std::nullopt, std::nullopt, maps.frontend_commands,
                                          maps.backend_commands, maps.frontend_payloads, maps.backend_payloads);
    return summary.document["commands"]["chains"].size();
}

// A root with the three manifests, written once.
const fs::path& manifest_root() {
    static const fs::path root = [] {
        fs::path dir = fs::temp_directory_path() / ("corv-pipelines-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir / "crates/core/src");
        std::ofstream(dir / "package.json") << R"({"name": "app", "main": "dist/main.js", "exports": {"./a": "./a.js"},
            "bin": {"app": "bin/app.js"}, "scripts": {"build": "x", "test": "y"}})";
        std::ofstream(dir / "Cargo.toml") << "[package]\nname = \"app\"\n[workspace]\nmembers = [\"crates/core\"]\n";
        std::ofstream(dir / "crates/core/Cargo.toml") << "[package]\nname = \"core\"\n";
        std::ofstream(dir / "pyproject.toml") << "[project]\nname = \"tool\"\n[project.scripts]\nserve = \"t:main\"\n";
        return dir;
    }();
    return root;
}

void describe_input(benchmark::State& state) { state.counters["files"] = static_cast<double>(loaded().files.size()); }

void BM_LoadSnapshot(benchmark::State& state) {
    for (auto _ : state) {
        auto snapshot = parse_snapshot_json(snapshot_text());
        benchmark::DoNotOptimize(snapshot);
    }
    describe_input(state);
    state.counters["MB"] = static_cast<double>(snapshot_text().size()) / 1e6;
}

void BM_CommandMapsAndPipelines(benchmark::State& state) {
    const Snapshot& snapshot = loaded();  // read before the timing starts
    std::size_t chains = 0;
    for (auto _ : state) chains = pipeline_chains(snapshot);
    describe_input(state);
    state.counters["chains"] = static_cast<double>(chains);
}

void BM_ManifestsAndDrift(benchmark::State& state) {
    const Snapshot& snapshot = loaded();  // read before the timing starts
    for (auto _ : state) {
        std::vector<ManifestSummary> manifests{corv::analyzer::summarize_manifests(manifest_root())};
        const auto entrypoints = corv::analyzer::collect_entrypoint_summaries(snapshot.files);
        benchmark::DoNotOptimize(corv::analyzer::compute_entrypoint_drift(manifests, entrypoints));
    }
    describe_input(state);
}

BENCHMARK(BM_LoadSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandMapsAndPipelines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManifestsAndDrift)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(manifest_root(), ignored);
    return 0;
}
