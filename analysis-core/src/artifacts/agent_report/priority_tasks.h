// The first quick wins as priority tasks: each with a risk level and the
// command that verifies its fix.
#pragma once

#include <vector>

#include "artifacts/agent_report/quick_wins.h"
#include "reports/model/advice_records.h"

namespace corv::analyzer {

// The first ten quick wins, in their order.
std::vector<reports::PriorityTask> build_priority_tasks(const std::vector<QuickWin>& quick_wins);

}  // namespace corv::analyzer
