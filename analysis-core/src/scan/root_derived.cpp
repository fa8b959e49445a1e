/*
 * Fills the derived members of a RootScanResult from its finished records, in two passes.
 * derive_root_findings hands three steps to side_by_side, each writing its own members: barrels,
 * ranked duplicates, and the event, edge and cascade results. It needs the files, export index and
 * reused texts in place beforehand. collect_typed_calls_and_renamed_handlers then appends plain
 * rows, in file order, from the command calls and handlers.
 */
#include "scan/root_derived.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>

#include "common/text/unicode.h"
#include "discover/module_id.h"
#include "findings/barrels/reexport_cascades.h"
#include "findings/duplicate_exports/duplicate_ranking.h"
#include "scan/event_constants.h"
#include "scan/implicit_edges.h"
#include "support/side_by_side.h"

namespace corv::analyzer {

namespace {

// Compared with a lowercased path, so entries must be lowercase. The leading slash keeps
// "src/myindex.ts" out, while "src/Index.TS" matches.
constexpr std::array<std::string_view, 12> kBarrelSuffixes = {
    "/index.ts",  "/index.js",  "/index.rs",  "/index.tsx",    "/index.jsx", "/index.mjs",
    "/index.cjs", "/index.mts", "/index.cts", "/index.svelte", "/index.vue", "/index.astro"};

bool is_barrel_candidate(const snapshot::FileAnalysis& file) {
    if (file.reexports.empty()) return false;
    const std::string lowered = text::ascii_lower(file.path);
    return std::any_of(kBarrelSuffixes.begin(), kBarrelSuffixes.end(),
                       [&](std::string_view suffix) { return lowered.ends_with(suffix); });
}

// Files whose normalised id and family agree share one barrel, which keeps the path of the first
// such file in the given order.
std::vector<snapshot::BarrelFile> find_barrels(const std::vector<snapshot::FileAnalysis>& files) {
    std::vector<snapshot::BarrelFile> barrels;
    std::unordered_map<std::string, std::size_t> by_module;
    for (const snapshot::FileAnalysis& file : files) {
        if (!is_barrel_candidate(file)) continue;
        const ModuleId module = normalize_module_id(file.path);
        const std::string key = module.id + ":" + module.family;
        // The map holds positions, not pointers, because barrels may reallocate as it grows. The
        // size taken here is the index emplace_back fills next.
        auto [slot, added] = by_module.try_emplace(key, barrels.size());
        if (added) {
            snapshot::BarrelFile& first = barrels.emplace_back();
            first.path = file.path;
            first.module_id = key;
        }
        snapshot::BarrelFile& barrel = barrels[slot->second];
        // Counts every entry, while targets are deduplicated below: three re-exports, two of them
        // with the same key, give a count of 3 and two targets.
        barrel.reexport_count += file.reexports.size();
        for (const snapshot::ReexportEntry& entry : file.reexports) {
            barrel.targets.push_back(reexport_module_key(entry));
        }
    }
    for (snapshot::BarrelFile& barrel : barrels) {
        std::sort(barrel.targets.begin(), barrel.targets.end());
        barrel.targets.erase(std::unique(barrel.targets.begin(), barrel.targets.end()), barrel.targets.end());
    }
    // Reorders the barrels, so the positions in by_module no longer hold from here on.
    std::stable_sort(barrels.begin(), barrels.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return barrels;
}

}  // namespace

void derive_root_findings(RootScanResult& result, const ScanContext& context, bool collect_edges) {
    const auto present = [](const std::optional<glob::GlobSet>& globs) { return globs ? &*globs : nullptr; };
    // The steps read the records side by side; only the last one changes
    // them, in members the others do not read (the events).
    const std::function<void()> steps[] = {
        [&] { result.barrels = find_barrels(result.files); },
        [&] {
            if (!context.artifact_facts) return;
            result.ranked_duplicates = findings::rank_duplicates(
                result.export_index, result.files, {present(context.exclude_report), present(context.focus)});
        },
        [&] {
            // A reused record whose references changed is no longer its previous text.
            for (std::size_t changed : resolve_event_name_constants(result.files)) {
                // Both lists follow walk order with one entry per recorded file, so an index into
                // files also fits here. An emptied text marks the record as not reusable verbatim.
                if (changed < result.reused_texts.size()) result.reused_texts[changed] = {};
            }
            // Runs after the constants are resolved, so that it reads the updated records.
            if (collect_edges) append_implicit_edges(result.files, result.export_index, result.edges);
            result.reexport_cascades = findings::find_reexport_cascades(result.files);
        },
    };
    side_by_side::run_steps(steps);
}

void collect_typed_calls_and_renamed_handlers(RootScanResult& result) {
    for (const snapshot::FileAnalysis& file : result.files) {
        for (const snapshot::CommandRef& call : file.command_calls) {
            if (!call.generic_type) continue;
            result.typed_calls.push_back(
                {{"name", call.name}, {"path", file.path}, {"line", call.line}, {"genericType", *call.generic_type}});
        }
    }
    for (const snapshot::FileAnalysis& file : result.files) {
        for (const snapshot::CommandRef& handler : file.command_handlers) {
            // A handler exposed under its own name is no rename: "get_user" exposed as "getUser"
            // gives a row, exposed as "get_user" none.
            if (!handler.exposed_name || *handler.exposed_name == handler.name) continue;
            result.renamed_handlers.push_back({{"path", file.path},
                                               {"line", handler.line},
                                               {"name", handler.name},
                                               {"exposedName", *handler.exposed_name}});
        }
    }
}

}  // namespace corv::analyzer
