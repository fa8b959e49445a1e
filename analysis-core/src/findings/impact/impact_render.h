// The impact report as text and as its JSON document (members in declared
// order, not sorted).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/json/writer.h"
#include "findings/impact/impact.h"

namespace corv::analyzer::findings {

std::string format_impact_text(const ImpactResult& result);

// The member `name` with one object per entry: "file", "depth",
// "import_type", "chain".
void impact_to_json(json::Writer& writer, std::string_view name, const std::vector<ImpactEntry>& entries);

// "target", "direct_consumers", "transitive_consumers", "total_affected",
// "max_depth", "safe_to_delete" and, when the graph cannot know the
// dependents, their "reason"; pretty, without a final line feed.
std::string render_impact_json(const ImpactResult& result);

}  // namespace corv::analyzer::findings
