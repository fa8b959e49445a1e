// `corvane/impact`: the files that import one file, directly or (on
// request) through other importers, with a blast severity and a warning
// when some of them load it dynamically.
#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "snapshot/snapshot.h"

namespace corv::lsp::impact {

// "high" above 20 files or beyond depth 3, "medium" from 5 files, else "low".
std::string_view blast_severity(std::uint64_t total, std::uint64_t max_depth);

// Whether an edge label stands for a dynamic import.
bool is_dynamic_import_label(std::string_view label);

// `params`: the decoded ImpactParams (target, transitive).
nlohmann::json run_impact_query(const snapshot::Snapshot& snapshot, const nlohmann::json& params);

}  // namespace corv::lsp::impact
