// The agent report (agent.json) and the findings document (findings.json) of
// a scanned repository: time and size of each document, and the share of the
// agent report spent on its two lints (which read every TypeScript and
// JavaScript source). The report data of the roots is not built here, so the
// report runs on the file records alone, as with no section.
//
// Needs a real repository, since the lints read its files:
//   build/release/bench/gen_ts_repo --out /tmp/repo20k --files 20000 --seed 1
//   CORV_CACHE_DIR=/tmp/cache20k build/release/corv scan /tmp/repo20k
//   CORV_BENCH_REPO=/tmp/repo20k \
//   CORV_BENCH_SNAPSHOT=$(find /tmp/cache20k -name snapshot.json | head -1) \
//   build/release/bench/agent_report_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "artifacts/agent_report/agent_json.h"
#include "artifacts/agent_report/for_ai_bundle.h"
#include "artifacts/agent_report/for_ai_report.h"
#include "bench_snapshot.h"
#include "findings/findings_payload/findings_builder.h"
#include "findings/findings_payload/findings_json.h"

namespace {

using corv::snapshot::Snapshot;

Snapshot no_synthetic_snapshot() { return {}; }

const char* repository() { return std::getenv("CORV_BENCH_REPO"); }

bool ready(benchmark::State& state) {
    if (repository() != nullptr && std::getenv("CORV_BENCH_SNAPSHOT") != nullptr) return true;
    state.SkipWithError("set CORV_BENCH_REPO and CORV_BENCH_SNAPSHOT (see the file's head)");
    return false;
}

const Snapshot& loaded() { return corv::bench::bench_snapshot(no_synthetic_snapshot); }

void BM_AgentJson(benchmark::State& state) {
    if (!ready(state)) return;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto report = corv::analyzer::build_for_ai_report(repository(), {}, loaded().files, loaded());
        const auto text = corv::analyzer::for_ai_report_to_json(report);
        bytes = text ? text->size() : 0;
    }
    state.counters["files"] = static_cast<double>(loaded().files.size());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// The bundle alone: its lint step dominates it.
void BM_AgentBundle(benchmark::State& state) {
    if (!ready(state)) return;
    std::size_t issues = 0;
    for (auto _ : state) {
        const auto bundle = corv::analyzer::build_for_ai_bundle({}, loaded().files, repository());
        issues = bundle.ts_lint.size() + bundle.memory_lint.size();
    }
    state.counters["lint_issues"] = static_cast<double>(issues);
}

void BM_FindingsJson(benchmark::State& state) {
    if (!ready(state)) return;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto report = corv::analyzer::findings::build_findings_report({}, loaded(), {});
        const auto text = corv::analyzer::findings::findings_to_json(report);
        bytes = text ? text->size() : 0;
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

BENCHMARK(BM_AgentJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentBundle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindingsJson)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
