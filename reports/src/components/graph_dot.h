// The import graph as Graphviz DOT: a light drawing with one cluster per
// component (in ascending component id) and a flat dark drawing.
#pragma once

#include <string>
#include <string_view>

#include "reports/model/graph_records.h"

namespace corv::reports::components {

// Backslashes doubled, then `"` as `\"`, then line feeds as `\n`.
std::string escape_dot(std::string_view text);

std::string light_dot(const GraphData& graph);
std::string dark_dot(const GraphData& graph);

}  // namespace corv::reports::components
