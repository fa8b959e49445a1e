// The Coverage tab: structural test-coverage gaps with a severity summary,
// filter buttons (worked by the page script) and one row per gap.
#pragma once

#include <vector>

#include "findings/coverage/coverage_records.h"
#include "reports/src/html/element.h"

namespace corv::reports::components {

using analyzer::findings::CoverageGap;

html::Element render_coverage_gaps(const std::vector<CoverageGap>& coverage_gaps);
html::Element render_coverage_section(const std::vector<CoverageGap>& coverage_gaps);

}  // namespace corv::reports::components
