// The Atlas tab: the six reading cards in their fixed order, with the
// atlas's real paths and line counts when the report carries one.
#pragma once

#include <optional>

#include "reports/model/context_atlas_records.h"
#include "reports/src/html/element.h"

namespace corv::reports::components {

html::Element render_atlas_section(const std::optional<ContextAtlasInfo>& context_atlas);

}  // namespace corv::reports::components
