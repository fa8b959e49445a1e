// The report's page: what the views make of the sections. The interactive
// views are not built yet; until they are, the page is a minimal HTML5
// document that names each section's root with its file count and line
// total, and says that the interactive view is not part of this build.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "reports/model/report_section.h"

namespace corv::reports {

struct ReportPageInput {
    std::vector<ReportSection> sections;          // as the views read them, the atlas attached
    std::array<std::string_view, 6> script_names;  // the graph-viewer scripts beside the page, in loading order
    bool tauri = false;                            // some section has Tauri command coverage to show
};

// The page's HTML text, from "<html" to "</html>" (the writer puts the
// doctype in front). Every text from the sections is HTML-escaped.
std::string render_report_page(const ReportPageInput& input);

}  // namespace corv::reports
