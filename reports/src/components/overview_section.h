// The Overview tab: health gauge and headline counts, the atlas entry
// points, the action plan, the AI summary, insights, quick commands and the
// most connected files.
#pragma once

#include <cstdint>
#include <string>

#include "reports/model/report_section.h"
#include "reports/src/html/element.h"

namespace corv::reports::components {

struct GaugeBand {
    std::string colour;
    std::string label;
};

// The gauge's colour and label for a score (the raw score, not capped).
GaugeBand gauge_band(std::uint8_t score);
// The progress ring's dash offset for the capped score m.
std::string gauge_offset(unsigned capped_score);

html::Element render_overview_section(const ReportSection& section);

}  // namespace corv::reports::components
