// The context atlas as its own manifest.json describes it, mapped leniently
// into the report's summary: cards without an id, title or path are
// skipped, a missing line count is 0 and missing texts are empty; only a
// manifest without its four paths gives no atlas. Nothing here fails or
// reports anything.
#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "reports/model/context_atlas_records.h"

namespace corv::reports {

// The usable cards of the manifest's "cards" list, in order; none when it
// has no such list.
std::vector<ContextAtlasCardInfo> read_context_atlas_cards(const nlohmann::json& manifest);

// The summary, or none when "atlas_dir", "manifest", "manifest_json" or
// "recommended_start" is missing or not a text.
std::optional<ContextAtlasInfo> context_atlas_from_manifest(const nlohmann::json& manifest);

}  // namespace corv::reports
