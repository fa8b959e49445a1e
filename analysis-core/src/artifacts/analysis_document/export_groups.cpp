/*
 * Groups exports by name in one pass over the files, then orders and rates the groups. Each export
 * goes to the slot of its name, with at most one occurrence per module key. The finished groups
 * are moved once into name order, and only then are canonical places, scores and cluster pointers
 * set, because those pointers need the groups at their final addresses. Apart from the module
 * keys, which the result owns, the texts are views into the scanned files, so these must outlive
 * the result.
 */
#include "artifacts/analysis_document/export_groups.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "common/text/matching.h"
#include "discover/file_classifiers.h"
#include "discover/module_id.h"

namespace corv::analyzer {

// A list of documents that grows moves its groups, which their occurrences'
// module keys must survive; a copy would leave the views behind.
static_assert(std::is_nothrow_move_constructible_v<ExportGroups>);

namespace {

// A path without a record is not worth choosing, just like a test or generated file; such a place
// becomes canonical only through the fallback to the first occurrence.
bool worth_canonical(const RecordMap& records, std::string_view path) {
    const auto found = records.find(path);
    return found != records.end() && !found->second->is_test && !found->second->is_generated;
}

// The public-surface test comes first, so two exports are "high" with it and "low" without.
// Otherwise 3 to 5 are "medium" and 6 or more "high"; a single export is "low" even on the public
// surface.
std::string_view duplicate_severity(std::size_t count, bool public_surface) {
    if (count >= 2 && public_surface) return "high";
    if (count >= 6) return "high";
    if (count >= 3) return "medium";
    return "low";
}

}  // namespace

bool has_public_surface_path(std::string_view path) {
    return text::ends_with_any(path, {"index.ts", "index.tsx", "mod.rs", "lib.rs"});
}

std::string_view export_group_reason(const ExportGroup& group) {
    return group.occurrences.size() == 1 ? "single_export" : "multiple_exports";
}

std::string_view top_cluster_severity(std::size_t size) {
    if (size > 5) return "high";
    if (size > 2) return "medium";
    return "low";
}

ExportGroups group_exports_by_name(const std::vector<snapshot::FileAnalysis>& files, const RecordMap& records,
                                   const std::vector<RankedDup>& ranked) {
    ExportGroups result;
    std::size_t export_count = 0;
    for (const snapshot::FileAnalysis& file : files) export_count += file.exports.size();
    // This reserve is needed for correctness, not just speed: a reallocation would move short
    // strings and leave the occurrences' views dangling. At most one key is added per file, so the
    // capacity is never exceeded.
    result.module_keys.reserve(files.size());
    std::vector<ExportGroup> first_seen;
    std::unordered_map<std::string_view, std::size_t> slot_of;
    slot_of.reserve(export_count);
    for (const snapshot::FileAnalysis& file : files) {
        if (file.is_test || is_test_path(file.path)) continue;
        std::string_view module_key;
        for (const snapshot::ExportSymbol& symbol : file.exports) {
            if (symbol.kind == "reexport" || symbol.export_type == "default") continue;
            // The key is made at the first export that counts, so files with only skipped exports
            // add none. It contains a colon and is therefore never empty once made, which lets
            // emptiness mean "not made yet".
            if (module_key.empty()) {
                const ModuleId id = normalize_module_id(file.path);
                module_key = result.module_keys.emplace_back(id.id + ":" + id.family);
            }
            // The map stores an index, not a pointer, because first_seen moves its groups as it
            // grows.
            auto [slot, added] = slot_of.try_emplace(symbol.name, first_seen.size());
            if (added) first_seen.push_back(ExportGroup{.name = symbol.name});
            std::vector<ExportOccurrence>& occurrences = first_seen[slot->second].occurrences;
            const bool seen = std::any_of(occurrences.begin(), occurrences.end(), [&](const ExportOccurrence& o) {
                return o.normalized_path == module_key;
            });
            // The first occurrence in scan order wins, with its line and kind. This drops a name
            // repeated within one file as well as one from another file with the same module key.
            if (seen) continue;
            occurrences.push_back(ExportOccurrence{.line = symbol.line,
                                                   .path = file.path,
                                                   .export_type = symbol.export_type,
                                                   .kind = symbol.kind,
                                                   .normalized_path = module_key});
        }
    }
    // The names are sorted, not the groups: a group is moved once, into its place.
    std::vector<std::pair<std::string_view, std::size_t>> by_name;
    by_name.reserve(first_seen.size());
    for (const auto& [name, slot] : slot_of) by_name.emplace_back(name, slot);
    // Hash map order is arbitrary, so the sort fixes it; names are unique, so the slot never
    // decides.
    std::sort(by_name.begin(), by_name.end());
    result.groups.reserve(by_name.size());
    for (const auto& [name, slot] : by_name) result.groups.push_back(std::move(first_seen[slot]));

    std::unordered_map<std::string_view, std::uint64_t> ranked_score;
    ranked_score.reserve(ranked.size());
    for (const RankedDup& dup : ranked) ranked_score[dup.name] = dup.score;

    for (ExportGroup& group : result.groups) {
        const std::vector<ExportOccurrence>& occurrences = group.occurrences;
        const auto canonical = std::find_if(occurrences.begin(), occurrences.end(),
                                            [&](const ExportOccurrence& o) { return worth_canonical(records, o.path); });
        // Picks the first occurrence worth choosing: a generated file followed by an ordinary one
        // gives 1. Index 0 is valid as a fallback, since each group gets an occurrence as soon as
        // it is created.
        group.canonical = canonical == occurrences.end() ? 0 : static_cast<std::size_t>(canonical - occurrences.begin());
        // Only the canonical place decides this; an index.ts among the other occurrences does not
        // count.
        group.public_surface = has_public_surface_path(occurrences[group.canonical].path);
        const auto score = ranked_score.find(group.name);
        // A name missing from the ranking is scored by its number of occurrences.
        group.score = score != ranked_score.end() ? score->second : occurrences.size();
        group.severity = duplicate_severity(occurrences.size(), group.public_surface);
        if (occurrences.size() >= 2) {
            ++result.cluster_count;
            result.top_clusters.push_back(&group);
        }
        result.largest_group = std::max<std::uint64_t>(result.largest_group, occurrences.size());
    }
    // Stability keeps name order among equal sizes: a, b and c with sizes 2, 4 and 2 become b, a,
    // c. The sort must come before the cut to five, or large groups late in the alphabet would be
    // lost.
    std::stable_sort(result.top_clusters.begin(), result.top_clusters.end(),
                     [](const ExportGroup* a, const ExportGroup* b) {
                         return a->occurrences.size() > b->occurrences.size();
                     });
    if (result.top_clusters.size() > 5) result.top_clusters.resize(5);
    return result;
}

}  // namespace corv::analyzer
