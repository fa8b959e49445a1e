// The Graph tab: the graph warning, the graph's container and its data
// script, which adds one entry (nodes, edges, components, the DOT texts and
// the whole graph record) to `window.__CORVANE_GRAPHS` for the viewer.
#pragma once

#include <string>

#include "reports/model/report_section.h"
#include "reports/src/html/element.h"

namespace corv::reports::components {

// The data script's text for `graph` drawn in the container `graph_id`.
std::string graph_entry_script(const ReportSection& section, const GraphData& graph, const std::string& graph_id);

// `graph_id` is "graph-" and the scope slug, made unique on the page by the
// caller.
html::Element render_graph_section(const ReportSection& section, const std::string& graph_id);

}  // namespace corv::reports::components
