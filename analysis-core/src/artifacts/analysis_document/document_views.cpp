/*
 * Derives sorted lists from scan results: re-export chains, large barrels and dead export names.
 * Each result is put in a fixed order before it is returned, so hash map iteration never shows in
 * the document. Chains and dead symbols own their texts, while suspicious barrels point into the
 * caller's vector, which must outlive them. group_dead_symbols collects the ignore globs, runs the
 * dead-export pass and hands its result to group_dead_exports, which also serves callers that
 * already have the exports.
 */
#include "artifacts/analysis_document/document_views.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "common/json/writer.h"
#include "discover/ignore_rules.h"
#include "findings/dead_exports/dead_exports.h"

namespace corv::analyzer {
namespace {

constexpr std::uint64_t kSuspiciousReexports = 20;
constexpr std::uint64_t kSuspiciousTargets = 12;

std::string compact_chain_text(const std::pair<std::string, std::string>& chain) {
    std::string text = "[";
    json::escape_string(text, chain.first);
    text += ',';
    json::escape_string(text, chain.second);
    text += ']';
    return text;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> build_chain_items(
    const std::vector<std::pair<std::string, std::string>>& cascades) {
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> keyed;
    keyed.reserve(cascades.size());
    // The sort text is built once per cascade rather than in each comparison, and the untouched
    // pair travels with it, since the escaped text is only a key.
    for (const auto& cascade : cascades) keyed.emplace_back(compact_chain_text(cascade), cascade);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<std::string, std::string>> chains;
    chains.reserve(keyed.size());
    for (auto& [key, chain] : keyed) chains.push_back(std::move(chain));
    return chains;
}

std::vector<SuspiciousBarrel> find_suspicious_barrels(const std::vector<snapshot::BarrelFile>& barrels,
                                                      const ExportGroups& groups) {
    std::unordered_map<std::string_view, std::uint64_t> clusters_at;  // path -> groups with an occurrence there
    for (const ExportGroup& group : groups.groups) {
        if (group.occurrences.size() < 2) continue;
        std::unordered_set<std::string_view> paths;
        for (const ExportOccurrence& occurrence : group.occurrences) {
            // The set makes a path count once per group, however many occurrences the group has
            // there. A file that takes part in three groups of two or more ends at 3.
            if (paths.insert(occurrence.path).second) ++clusters_at[occurrence.path];
        }
    }
    std::vector<SuspiciousBarrel> suspicious;
    for (const snapshot::BarrelFile& barrel : barrels) {
        // Reaching either threshold is enough: 19 re-exports with 11 targets is skipped, 19 with
        // 12 is kept.
        if (barrel.reexport_count < kSuspiciousReexports && barrel.targets.size() < kSuspiciousTargets) continue;
        const auto found = clusters_at.find(barrel.path);
        suspicious.push_back(
            SuspiciousBarrel{.barrel = &barrel, .duplicates_in_cluster = found == clusters_at.end() ? 0 : found->second});
    }
    std::stable_sort(suspicious.begin(), suspicious.end(), [](const SuspiciousBarrel& a, const SuspiciousBarrel& b) {
        return a.barrel->path < b.barrel->path;
    });
    return suspicious;
}

DeadSymbols group_dead_exports(std::vector<findings::DeadExport> exports, std::uint64_t limit) {
    DeadSymbols result;
    // The ordered map gives the symbols their name order, so the cut below keeps the first names
    // in byte order.
    std::map<std::string, std::vector<std::string>> paths_by_name;
    for (const findings::DeadExport& dead : exports) paths_by_name[dead.symbol].push_back(dead.file);
    for (auto& [name, paths] : paths_by_name) {
        std::sort(paths.begin(), paths.end());
        paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
        // One public path is enough to mark the name. This has to be read before the paths are
        // moved into the symbol.
        const bool public_surface = std::any_of(paths.begin(), paths.end(), has_public_surface_path);
        result.symbols.push_back(DeadSymbol{.name = name, .paths = std::move(paths), .public_surface = public_surface});
    }
    // Taken before the cut: 30 names with a limit of 10 give a count of 30 and 10 symbols, while
    // exports keeps every entry.
    result.count = result.symbols.size();
    if (result.symbols.size() > limit) result.symbols.resize(limit);
    result.exports = std::move(exports);
    return result;
}

DeadSymbols group_dead_symbols(const findings::DeadExportUsage& usage, findings::DeadFilterConfig config,
                               const std::vector<std::filesystem::path>& roots,
                               const std::optional<std::string>& open_base, std::uint64_t limit) {
    std::vector<std::string> dead_ok;
    for (const std::filesystem::path& root : roots) {
        std::vector<std::string> globs = load_ignore_patterns(root).dead_ok;
        dead_ok.insert(dead_ok.end(), std::make_move_iterator(globs.begin()), std::make_move_iterator(globs.end()));
    }
    // Roots can share globs; sorting first brings equal ones together, which std::unique needs to
    // drop them.
    std::sort(dead_ok.begin(), dead_ok.end());
    dead_ok.erase(std::unique(dead_ok.begin(), dead_ok.end()), dead_ok.end());
    // config is this function's own copy, so the caller's filter settings stay unchanged.
    config.dead_ok_globs = std::move(dead_ok);
    return group_dead_exports(findings::find_dead_exports(usage, true, open_base, config, roots), limit);
}

}  // namespace corv::analyzer
