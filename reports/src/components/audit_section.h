// The Audit tab: one checklist panel condensing the section's findings
// (health badge, critical dead exports, warnings, quick wins). The ticks are
// style-sheet only: nothing reads or stores them.
#pragma once

#include <string>
#include <vector>

#include "reports/model/report_section.h"
#include "reports/src/html/element.h"

namespace corv::reports::components {

struct AuditQuickWin {
    std::string text;
    const char* category;  // "cleanup", "refactor", "test" or "optimize"
};

// The low-effort suggestions in their fixed order, at most six (or the one
// fallback when none applies and the score is 99 or less). `crowds` are the
// section's, wherever they are held.
std::vector<AuditQuickWin> audit_quick_wins(const ReportSection& section,
                                            const std::vector<analyzer::findings::Crowd>& crowds);

html::Element render_audit_panel(const ReportSection& section, const std::vector<analyzer::findings::Crowd>& crowds);
html::Element render_audit_section(const ReportSection& section,
                                   const std::vector<analyzer::findings::Crowd>& crowds);

}  // namespace corv::reports::components
