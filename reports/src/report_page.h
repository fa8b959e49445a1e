// The report's page: the head with its security policy and style sheet, the
// sidebar (logo, theme switch, navigation, test-file switch, version), one
// section view per analysed root, the provenance footer and the page's
// scripts. Every text from the sections is escaped (html/element.h); the
// only inline scripts are the program's own and script-safe JSON, each
// allowed by its hash in the policy.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "reports/model/report_section.h"
#include "reports/src/html/element.h"

namespace corv::reports {

struct ReportPageInput {
    std::vector<ReportSection> sections;          // as the views read them, the atlas attached
    std::array<std::string_view, 6> script_names;  // the graph-viewer scripts beside the page, in loading order
    bool tauri = false;                            // some section has Tauri command coverage to show
    // Each section's crowds where the analysis side holds them, when the
    // views' copy of the sections left them out; none: the sections' own.
    std::vector<const std::vector<analyzer::findings::Crowd>*> crowds_in_place = {};
};

inline constexpr std::string_view release_version = "0.12.4";

// The document element (`html`) of the page.
html::Element report_page_tree(const ReportPageInput& input);

// The page's HTML text, from "<html>" to "</html>" (the writer puts the
// doctype in front).
std::string render_report_page(const ReportPageInput& input);

}  // namespace corv::reports
