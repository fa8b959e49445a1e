// The Refactor tab: the refactor plan's summary, layer bars, cyclic groups,
// phases with their moves and commands, and shims; an empty state naming
// the command that makes a plan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "reports/model/refactor_plan_records.h"
#include "reports/src/components/icons.h"
#include "reports/src/html/element.h"

namespace corv::reports::components {

html::Element render_refactor_section(const std::optional<RefactorPlanData>& refactor_plan);
html::Element render_refactor_plan(const std::optional<RefactorPlanData>& refactor_plan);
html::Element render_risk_badge(const std::string& risk, std::uint64_t count);
Icon risk_icon(const std::string& risk_key);

// count ÷ column maximum × 100, truncated; 0 when the maximum is 0.
std::uint64_t bar_width(std::uint64_t count, std::uint64_t column_max);

}  // namespace corv::reports::components
