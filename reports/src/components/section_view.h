// One analysed root's view: the sticky header (project, provenance, three
// headline counts) and the seventeen tab panels, each filled by its
// section's view (side by side: the views only read the section).
#pragma once

#include <string>
#include <vector>

#include "reports/model/report_section.h"
#include "reports/src/html/element.h"

namespace corv::reports::components {

// A div "tab-panel" ("tab-panel active") marked with the scope and name,
// holding `content`.
html::Element render_tab_panel(const std::string& scope, const std::string& name, html::Node content, bool active);

// `crowds` are the section's crowds, wherever they are held; `graph_id`
// names the Graph tab's container (unique on the page); `id_suffix` ("" for
// the first view, "-k" for view k) keeps the Twins and Crowds ids and data
// globals of each view apart.
html::Element render_section_view(const ReportSection& section, const std::vector<analyzer::findings::Crowd>& crowds,
                                  bool active, const std::string& view_id, const std::string& graph_id,
                                  const std::string& id_suffix);

}  // namespace corv::reports::components
