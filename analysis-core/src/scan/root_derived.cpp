#include "scan/root_derived.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <unordered_map>

#include "common/text/unicode.h"
#include "discover/file_classifiers.h"
#include "discover/module_id.h"
#include "discover/story_paths.h"
#include "findings/twins/twin_rules.h"
#include "scan/event_constants.h"

namespace corv::analyzer {

namespace {

constexpr std::array<std::string_view, 10> kBarrelSuffixes = {
    "/index.ts",  "/index.js",  "/index.rs",     "/index.tsx", "/index.jsx",
    "/index.mjs", "/index.cjs", "/index.svelte", "/index.vue", "/index.astro"};

bool is_barrel_candidate(const snapshot::FileAnalysis& file) {
    if (file.reexports.empty()) return false;
    const std::string lowered = text::ascii_lower(file.path);
    return std::any_of(kBarrelSuffixes.begin(), kBarrelSuffixes.end(),
                       [&](std::string_view suffix) { return lowered.ends_with(suffix); });
}

std::vector<snapshot::BarrelFile> find_barrels(const std::vector<snapshot::FileAnalysis>& files) {
    std::vector<snapshot::BarrelFile> barrels;
    std::unordered_map<std::string, std::size_t> by_module;
    for (const snapshot::FileAnalysis& file : files) {
        if (!is_barrel_candidate(file)) continue;
        const ModuleId module = normalize_module_id(file.path);
        const std::string key = module.id + ":" + module.family;
        auto [slot, added] = by_module.try_emplace(key, barrels.size());
        if (added) {
            snapshot::BarrelFile& first = barrels.emplace_back();
            first.path = file.path;
            first.module_id = key;
        }
        snapshot::BarrelFile& barrel = barrels[slot->second];
        barrel.reexport_count += file.reexports.size();
        for (const snapshot::ReexportEntry& entry : file.reexports) {
            barrel.targets.push_back(reexport_module_key(entry));
        }
    }
    for (snapshot::BarrelFile& barrel : barrels) {
        std::sort(barrel.targets.begin(), barrel.targets.end());
        barrel.targets.erase(std::unique(barrel.targets.begin(), barrel.targets.end()), barrel.targets.end());
    }
    std::stable_sort(barrels.begin(), barrels.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return barrels;
}

void add_implicit_swift_edges(RootScanResult& result) {
    std::set<std::pair<std::string, std::string>> recorded;
    for (const snapshot::FileAnalysis& file : result.files) {
        if (file.language != "swift") continue;
        for (const snapshot::SymbolUsage& usage : file.symbol_usages) {
            auto exporters = result.export_index.find(usage.name);
            if (exporters == result.export_index.end()) continue;
            for (const std::string& other : exporters->second) {
                if (other == file.path || !recorded.emplace(file.path, other).second) continue;
                result.edges.push_back(snapshot::GraphEdge{file.path, other, "implicit_symbol"});
            }
        }
    }
}

using ExportLines = std::map<std::pair<std::string, std::string>, std::optional<std::uint64_t>>;

ExportLines export_locations(const std::vector<snapshot::FileAnalysis>& files) {
    ExportLines lines;
    for (const snapshot::FileAnalysis& file : files) {
        for (const snapshot::ExportSymbol& symbol : file.exports) lines[{file.path, symbol.name}] = symbol.line;
    }
    return lines;
}

std::optional<std::uint64_t> line_of(const ExportLines& lines, const std::string& file, const std::string& name) {
    auto found = lines.find({file, name});
    return found == lines.end() ? std::nullopt : found->second;
}

bool is_dev_path(const std::string& path) { return findings::is_story_or_fixture_path(path) || is_test_path(path); }

// Every member of a duplicate record from its files; `keep_canonical` stays
// canonical when it is still among them.
RankedDup rank_one(const std::string& name, std::vector<std::string> files, const ExportLines& lines,
                   const std::optional<std::string>& keep_canonical) {
    RankedDup dup;
    dup.name = name;
    for (const std::string& file : files) {
        ++(findings::is_story_or_fixture_path(file) ? dup.dev_count : dup.prod_count);
    }
    dup.score = 2 * dup.prod_count + dup.dev_count;
    if (keep_canonical && std::find(files.begin(), files.end(), *keep_canonical) != files.end()) {
        dup.canonical = *keep_canonical;
    } else {
        auto production =
            std::find_if(files.begin(), files.end(), [](const std::string& f) { return !is_dev_path(f); });
        dup.canonical = production != files.end() ? *production : files.front();
    }
    dup.canonical_line = line_of(lines, dup.canonical, name);
    for (const std::string& file : files) {
        dup.locations.emplace_back(line_of(lines, file, name), file);
        if (file != dup.canonical) dup.refactors.push_back(file);
    }
    std::sort(dup.refactors.begin(), dup.refactors.end());
    std::set<std::string> modules;
    for (const std::string& file : files) modules.insert(findings::module_dir_of_path(file));
    dup.packages.assign(modules.begin(), modules.end());
    dup.is_cross_lang = findings::spans_multiple_languages(files);
    findings::TwinReason reason = findings::explain_twin_reason(name, files, dup.packages);
    dup.reason = std::move(reason.text);
    dup.severity = reason.severity;
    dup.files = std::move(files);
    return dup;
}

bool every(const std::vector<std::string>& files, bool (*test)(const std::string&)) {
    return std::all_of(files.begin(), files.end(), test);
}

}  // namespace

std::vector<RankedDup> rank_duplicates(const std::map<std::string, std::vector<std::string>>& export_index,
                                       const std::vector<snapshot::FileAnalysis>& files, const ScanContext& context) {
    const ExportLines lines = export_locations(files);
    std::vector<RankedDup> ranked;
    for (const auto& [name, listed] : export_index) {
        if (listed.size() < 2) continue;
        std::vector<std::string> unique = findings::unique_in_order(listed);
        if (unique.size() < 2 || findings::is_common_verb_name(name)) continue;
        if (name == "default" && every(unique, [](const std::string& f) {
                return f.ends_with(".d.ts") || f.ends_with(".d.tsx") || f.ends_with(".d.mts") || f.ends_with(".d.cts");
            })) {
            continue;
        }
        if (name == "new" && every(unique, [](const std::string& f) { return f.ends_with(".rs"); })) continue;
        ranked.push_back(rank_one(name, std::move(unique), lines, std::nullopt));
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const RankedDup& a, const RankedDup& b) {
        if (a.score != b.score) return a.score > b.score;
        return a.files.size() > b.files.size();
    });

    std::vector<RankedDup> kept;
    for (RankedDup& dup : ranked) {
        std::vector<std::string> remaining;
        for (const std::string& file : dup.files) {
            if (!context.exclude_report || !context.exclude_report->matches(file)) remaining.push_back(file);
        }
        if (remaining.size() < 2) continue;
        if (context.focus && std::none_of(remaining.begin(), remaining.end(),
                                          [&](const std::string& f) { return context.focus->matches(f); })) {
            continue;
        }
        kept.push_back(rank_one(dup.name, std::move(remaining), lines, dup.canonical));
    }
    return kept;
}

void derive_root_findings(RootScanResult& result,
                          const std::vector<std::pair<std::string, std::optional<std::string>>>& reexports,
                          const ScanContext& context, bool collect_edges) {
    result.barrels = find_barrels(result.files);
    std::set<std::string> reexporting;
    for (const snapshot::FileAnalysis& file : result.files) {
        if (!file.reexports.empty()) reexporting.insert(file.path);
    }
    resolve_event_name_constants(result.files);
    if (collect_edges) add_implicit_swift_edges(result);
    for (const auto& [file, target] : reexports) {
        if (target && reexporting.contains(*target)) result.reexport_cascades.emplace_back(file, *target);
    }
    result.ranked_duplicates = rank_duplicates(result.export_index, result.files, context);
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
            if (!handler.exposed_name || *handler.exposed_name == handler.name) continue;
            result.renamed_handlers.push_back({{"path", file.path},
                                               {"line", handler.line},
                                               {"name", handler.name},
                                               {"exposedName", *handler.exposed_name}});
        }
    }
}

}  // namespace corv::analyzer
