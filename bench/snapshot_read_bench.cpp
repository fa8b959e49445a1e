// Reading snapshot.json: our strict reader building the records, measured in
// the same run against generic DOM parses of the same bytes (nlohmann::json
// and simdjson) and against the header-only reading. The snapshot holds
// 20,000 file records shaped like a TypeScript repository's, written by the
// snapshot writer.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <cstdint>
#include <random>
#include <string>

#include "snapshot/json_writer.h"
#include "snapshot/reader/metadata_reader.h"
#include "snapshot/reader/snapshot_reader.h"

namespace {

using namespace corv::snapshot;

// Both the number of records and the exclusive upper bound for import targets, so every resolved
// import path names a file that is in the snapshot.
constexpr int file_count = 20000;

// Ten consecutive indexes share a folder and a hundred folders share an area: 12345 gives
// src/area12/mod34/part12345.ts. Imports rebuild their target's path through this function, so the
// two always agree.
std::string file_path(int index) {
    return "src/area" + std::to_string(index / 1000) + "/mod" + std::to_string(index / 10 % 100) + "/part" +
           std::to_string(index) + ".ts";
}

// Draws from the caller's generator, so a record depends on its index and on all draws made before
// it. Adding, removing or reordering a pick changes this file and the ones after it, and with them
// the size of the text.
FileAnalysis make_file(int index, std::mt19937& random) {
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    FileAnalysis file;
    file.path = file_path(index);
    file.language = "typescript";
    file.kind = "code";
    file.loc = static_cast<std::uint64_t>(pick(20, 400));
    file.size = file.loc * 38;
    file.mtime = 1760000000u + static_cast<std::uint64_t>(index);
    file.is_test = index % 9 == 0;
    for (int i = 0, n = pick(1, 5); i < n; ++i) {
        const int target = pick(0, file_count - 1);
        ImportEntry entry;
        entry.line = static_cast<std::uint64_t>(i + 1);
        // The two spellings alternate: for target 12345 an odd i gives @/area12/part12345 and an
        // even i gives ../mod34/part12345.
        entry.source = i % 2 ? "@/area" + std::to_string(target / 1000) + "/part" + std::to_string(target)
                             : "../mod" + std::to_string(target / 10 % 100) + "/part" + std::to_string(target);
        entry.source_raw = entry.source;
        entry.kind = i == 0 ? ImportKind::Type : ImportKind::Static;
        // Set for every import, because snapshot_text dereferences it without a check when it adds
        // the edges.
        entry.resolved_path = file_path(target);
        entry.resolution = ImportResolution::Local;
        entry.raw_path = entry.source;
        // The first symbol is always one the target exports: file 12345 exports handler26 first
        // (12345 % 97), and an import of it starts at handler26 too. Only the second symbol
        // carries an alias.
        for (int s = 0, m = pick(1, 3); s < m; ++s) {
            entry.symbols.push_back(ImportSymbol{"handler" + std::to_string(target % 97 + s),
                                                 s == 1 ? std::optional<std::string>("alias" + std::to_string(s))
                                                        : std::nullopt,
                                                 false});
        }
        file.imports.push_back(std::move(entry));
    }
    // There are at least two exports, so the type at i = 0 is never also the default, which is the
    // last one. With n = 3: a named type, a named function, then a default function.
    for (int i = 0, n = pick(2, 5); i < n; ++i) {
        ExportSymbol symbol;
        symbol.name = "handler" + std::to_string((index + i) % 97);
        symbol.kind = i == 0 ? "type" : "function";
        symbol.export_type = i == n - 1 ? "default" : "named";
        symbol.line = static_cast<std::uint64_t>(10 + i * 12);
        if (i > 0) {
            symbol.params.push_back(ParamInfo{"input", "Request<Payload>", false});
            symbol.params.push_back(ParamInfo{"options", std::nullopt, true});
        }
        // Built before the symbol is moved into the list, since it needs the name.
        symbol.symbol_id = file.path + "::" + symbol.name;
        file.exports.push_back(std::move(symbol));
    }
    for (int i = 0, n = pick(2, 8); i < n; ++i) {
        file.local_symbols.push_back(LocalSymbol{"local" + std::to_string(i), i % 3 ? "const" : "function",
                                                 static_cast<std::uint64_t>(5 + i * 7),
                                                 "const local" + std::to_string(i) + " = compute(value, options);",
                                                 i % 4 == 0});
    }
    // Usages draw from the same 97 names that the exports cycle through.
    for (int i = 0, n = pick(3, 12); i < n; ++i) {
        file.symbol_usages.push_back(SymbolUsage{"handler" + std::to_string(pick(0, 96)),
                                                 static_cast<std::uint64_t>(20 + i * 3),
                                                 "return handler(input, { retries: 3 });"});
    }
    for (int i = 0, n = pick(0, 6); i < n; ++i) {
        // The value holds real quotes and a backslash followed by the letter n, not a newline, so
        // each literal has characters that JSON must escape and a reader must decode.
        file.string_literals.push_back(
            StringLiteral{"message \"" + std::to_string(i) + "\"\\n with escapes", static_cast<std::uint64_t>(30 + i)});
    }
    // One file in 25, 800 in all, carries command and event records; the others leave these lists
    // empty.
    if (index % 25 == 0) {
        file.command_calls.push_back(CommandRef{"save_settings", std::nullopt, 12, "Settings", "{ settings }", std::nullopt});
        file.event_emits.push_back(EventRef{std::nullopt, "settings-changed", 14, "emit", true, "payload", false});
        file.event_consts["SETTINGS_CHANGED"] = "settings-changed";
    }
    file.local_uses = {"compute", "options", "value"};
    return file;
}

// Built once, on the first call, and shared by all the benchmarks. Each of them calls this before
// its timed loop, so generating and writing the records is not measured. The fixed seed repeats
// the same draws on every run.
const std::string& snapshot_text() {
    static const std::string text = [] {
        std::mt19937 random(20000);
        Snapshot snapshot;
        SnapshotMetadata& header = snapshot.metadata;
        header.schema_version = "0.11.0";
        header.generated_at = "2026-01-02T03:04:05.000000000Z";
        header.roots = {"/work/app"};
        header.languages = {"typescript"};
        header.file_count = file_count;
        header.git_branch = "main";
        for (int index = 0; index < file_count; ++index) {
            snapshot.files.push_back(make_file(index, random));
            for (const ImportEntry& entry : snapshot.files.back().imports) {
                // One edge per import, so two imports of the same target give two edges.
                snapshot.edges.push_back(GraphEdge{snapshot.files.back().path, *entry.resolved_path, "import"});
            }
            for (const ExportSymbol& symbol : snapshot.files.back().exports) {
                // Names within one file are distinct, so a file is listed once per name, in index
                // order. Only 97 names occur, which gives few keys with long path lists.
                snapshot.export_index[symbol.name].push_back(snapshot.files.back().path);
            }
            header.total_loc += snapshot.files.back().loc;
        }
        auto written = write_snapshot_json(snapshot);
        if (!written) std::abort();
        return std::move(*written);
    }();
    return text;
}

// Call after the timed loop, when the iteration count is final: the total is iterations times text
// size. MB here means a million bytes.
void set_bytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(snapshot_text().size()));
    state.counters["MB"] = static_cast<double>(snapshot_text().size()) / 1e6;
}

// The records are destroyed inside the loop, so the time covers freeing them as well as building
// them.
void BM_ReadSnapshotRecords(benchmark::State& state) {
    const std::string& text = snapshot_text();
    for (auto _ : state) {
        auto snapshot = parse_snapshot_json(text);
        if (!snapshot) state.SkipWithError(snapshot.error().message.c_str());
        benchmark::DoNotOptimize(snapshot);
    }
    set_bytes(state);
}

// The rate still counts the whole text, however much of it the header reading looks at, so compare
// its time rather than its throughput.
void BM_ReadSnapshotHeaderOnly(benchmark::State& state) {
    const std::string& text = snapshot_text();
    for (auto _ : state) {
        auto header = read_metadata_envelope(text);
        if (!header) state.SkipWithError(header.error().message.c_str());
        benchmark::DoNotOptimize(header);
    }
    set_bytes(state);
}

// No result check is needed, as this parse throws on malformed input.
void BM_NlohmannParse(benchmark::State& state) {
    const std::string& text = snapshot_text();
    for (auto _ : state) {
        auto value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    set_bytes(state);
}

void BM_SimdjsonDomParse(benchmark::State& state) {
    // simdjson reads past the end of its input and needs padding there; the padded copy is made
    // once, outside the timing.
    const simdjson::padded_string padded(snapshot_text());
    // Reused across iterations, so its buffers are kept after the first parse. The root element
    // points into the parser and is valid only until the next parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS) state.SkipWithError("simdjson failed");
        benchmark::DoNotOptimize(root);
    }
    set_bytes(state);
}

BENCHMARK(BM_ReadSnapshotRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSnapshotHeaderOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonDomParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
