// The Dead Code tab: exports nothing imports, with a confidence band each
// and a page control that narrows the table to the very-high band.
#pragma once

#include <vector>

#include "findings/dead_exports/dead_export.h"
#include "reports/src/html/element.h"

namespace corv::reports::components {

using analyzer::findings::DeadExport;

html::Element render_dead_code_section(const std::vector<DeadExport>& dead_exports);

// One row per entry in the given order; with `very_high_only`, only the
// entries whose confidence is exactly "very-high". Written as markup: a
// repository has thousands.
html::Markup render_dead_export_rows(const std::vector<DeadExport>& dead_exports, bool very_high_only);

}  // namespace corv::reports::components
