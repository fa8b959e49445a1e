// The refactor plan as a Markdown report: summary, layers before and after,
// import cycles, one section per phase with its moves and commands, the
// shims, and the closing credit line. Plan texts are inserted as they are.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/error/result.h"
#include "findings/refactor_plan/refactor_plan.h"

namespace corv::analyzer::findings {

std::string render_refactor_plan_markdown(const RefactorPlan& plan);
// Each plan's report, separated by "\n\n---\n\n".
std::string render_multi_target_markdown(const std::vector<RefactorPlan>& plans);

// The report written to `path` (replaced atomically, never through a link).
Result<void> write_refactor_plan_markdown(const RefactorPlan& plan, const std::filesystem::path& path);
Result<void> write_multi_target_markdown(const std::vector<RefactorPlan>& plans, const std::filesystem::path& path);

}  // namespace corv::analyzer::findings
