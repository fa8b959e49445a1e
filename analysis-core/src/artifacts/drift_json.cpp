/*
 * Converts the entrypoint drift lists into JSON arrays, each stored under a key of an object the
 * caller passes in; drift_to_json starts that object and fills it through the two list helpers.
 */
#include "artifacts/drift_json.h"

namespace corv::analyzer {

void drift_items_to_json(nlohmann::json& object, const std::string& key,
                         const std::vector<snapshot::EntrypointDriftItem>& items) {
    // Made an array explicitly, because a default-constructed json value is null and an empty list
    // would then come out as null.
    nlohmann::json array = nlohmann::json::array();
    for (const snapshot::EntrypointDriftItem& item : items) {
        array.push_back({{"note", item.note ? nlohmann::json(*item.note) : nlohmann::json(nullptr)},
                         {"path", item.path},
                         {"source", item.source}});
    }
    object[key] = std::move(array);
}

void entrypoint_summaries_to_json(nlohmann::json& object, const std::string& key,
                                  const std::vector<snapshot::EntrypointSummary>& items) {
    nlohmann::json array = nlohmann::json::array();
    for (const snapshot::EntrypointSummary& item : items) array.push_back({{"kinds", item.kinds}, {"path", item.path}});
    object[key] = std::move(array);
}

// The order of these calls does not show in the output: nlohmann::json keeps object keys sorted by
// default.
nlohmann::json drift_to_json(const snapshot::EntrypointDriftSummary& drift) {
    nlohmann::json object = nlohmann::json::object();
    drift_items_to_json(object, "declared_missing", drift.declared_missing);
    drift_items_to_json(object, "declared_without_marker", drift.declared_without_marker);
    entrypoint_summaries_to_json(object, "code_only_entrypoints", drift.code_only_entrypoints);
    drift_items_to_json(object, "declared_unresolved", drift.declared_unresolved);
    return object;
}

}  // namespace corv::analyzer
