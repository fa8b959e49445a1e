// The Cycles tab: the strict import cycles grouped by the class the analysis
// gave each (breaking, structural, diamond), then the lazy cycles.
#pragma once

#include <string>
#include <vector>

#include "reports/src/html/element.h"

namespace corv::reports::components {

using Cycle = std::vector<std::string>;

// `classes` holds the class of each strict cycle ("breaking", "structural"
// or "diamond_dependency"); a cycle without one counts as structural.
html::Element render_cycles_section(const std::vector<Cycle>& strict, const std::vector<std::string>& classes,
                                    const std::vector<Cycle>& lazy);

}  // namespace corv::reports::components
