#include "findings/query_answers/component_of.h"

#include <algorithm>

#include "discover/module_id.h"
#include "findings/slices/slice_paths.h"

namespace corv::analyzer::findings {

namespace {

// Barrels record their targets as module keys ("src/utils:ts"): the module
// id of the file without extension or "/index", then its language family.
// The target is compared in that form, else no barrel would ever match.
bool barrel_target_names(std::string_view module_key, std::string_view target_id) {
    const std::size_t family = module_key.rfind(':');
    const std::string_view id = family == std::string_view::npos ? module_key : module_key.substr(0, family);
    return ends_with_path(id, target_id);
}

}  // namespace

QueryResult query_component_of(const snapshot::Snapshot& snapshot, std::string_view target) {
    QueryResult result{.kind = "component-of", .target = std::string(target), .results = {}};
    const auto names_target = [target](const std::string& path) { return ends_with_path(path, target); };
    const std::string target_id = normalize_module_id(target).id;
    for (const snapshot::BarrelFile& barrel : snapshot.barrels) {
        if (std::any_of(barrel.targets.begin(), barrel.targets.end(),
                        [&](const std::string& key) { return barrel_target_names(key, target_id); })) {
            result.results.push_back(
                {barrel.path, std::nullopt, "barrel with " + std::to_string(barrel.reexport_count) + " re-exports"});
        }
    }
    for (const snapshot::GraphEdge& edge : snapshot.edges) {
        if (names_target(edge.to)) result.results.push_back({edge.from, std::nullopt, "parent module"});
    }
    return result;
}

}  // namespace corv::analyzer::findings
