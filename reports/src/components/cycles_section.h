// The Cycles tab: strict and lazy import cycles, as the analysis split them.
#pragma once

#include <string>
#include <vector>

#include "reports/src/html/element.h"

namespace corv::reports::components {

using Cycle = std::vector<std::string>;

html::Element render_cycles_section(const std::vector<Cycle>& strict, const std::vector<Cycle>& lazy);

}  // namespace corv::reports::components
