// The Bundles tab: what the bundle-distribution check found, or an empty
// state when the report carries no such check.
#pragma once

#include <optional>
#include <string>

#include "reports/model/dist_records.h"
#include "reports/src/html/element.h"

namespace corv::reports::components {

html::Element render_dist_stat_card(std::string label, std::string value);
html::Element render_dist_panel(const std::optional<DistReport>& dist);
html::Element render_dist_section(const std::optional<DistReport>& dist);

}  // namespace corv::reports::components
