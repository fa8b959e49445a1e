// The entrypoint drift of a run as the generic JSON of analysis.json: each
// of the four lists under its own key, items as objects whose keys are in
// byte order ("note" null when absent, then "path", "source"; or "kinds",
// "path").
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "snapshot/metadata.h"

namespace corv::analyzer {

// Sets (or replaces) `object[key]`; an empty list gives an empty array.
void drift_items_to_json(nlohmann::json& object, const std::string& key,
                         const std::vector<snapshot::EntrypointDriftItem>& items);
void entrypoint_summaries_to_json(nlohmann::json& object, const std::string& key,
                                  const std::vector<snapshot::EntrypointSummary>& items);

// {"code_only_entrypoints", "declared_missing", "declared_unresolved",
// "declared_without_marker"}.
nlohmann::json drift_to_json(const snapshot::EntrypointDriftSummary& drift);

}  // namespace corv::analyzer
