// The Crowds tab: groups of similarly named files with their score, issues
// and members, and the data the crowds graph draws.
#pragma once

#include <string>
#include <vector>

#include "findings/crowds/crowd.h"
#include "reports/src/html/element.h"

namespace corv::reports::components {

using analyzer::findings::Crowd;

// `id_suffix` is "" in the first section view and "-k" in view k.
html::Element render_crowds_section(const std::vector<Crowd>& crowds, const std::string& id_suffix);

// "#27ae60" below 4, "#e67e22" below 7, else (non-finite too) "#c0392b".
const char* crowd_score_colour(float score);

}  // namespace corv::reports::components
