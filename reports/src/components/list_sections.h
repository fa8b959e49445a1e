// The Duplicates and Dynamic imports tabs: plain lists shown whole, in the
// order the analysis gave them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "reports/model/duplicate_records.h"
#include "reports/src/html/element.h"

namespace corv::reports::components {

using DynamicImports = std::vector<std::pair<std::string, std::vector<std::string>>>;

html::Element render_dups_section(const std::vector<RankedDup>& ranked_dups,
                                  const std::vector<std::pair<std::string, std::string>>& cascades);

html::Element render_dynamic_imports_section(const DynamicImports& dynamic);

}  // namespace corv::reports::components
