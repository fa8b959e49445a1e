// The refactor plan as an executable bash script: one function per phase
// that moves its files with `git mv`, a dry-run switch, a phase filter, a
// check that refuses to start anywhere but in the plan's repository, and a
// last step that writes the re-export shims. Every path is single-quoted, so
// no file name is ever read as shell syntax or as an option.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "findings/refactor_plan/refactor_plan.h"

namespace corv::analyzer::findings {

std::string render_refactor_plan_script(const RefactorPlan& plan);
// Phases numbered across all plans; one shim per old path.
std::string render_multi_target_refactor_script(const std::vector<RefactorPlan>& plans);

// The script written to `path` with mode 0755 (replaced atomically, never
// through a link).
Result<void> write_refactor_plan_script(const RefactorPlan& plan, const std::filesystem::path& path);
Result<void> write_multi_target_refactor_script(const std::vector<RefactorPlan>& plans,
                                                const std::filesystem::path& path);

}  // namespace corv::analyzer::findings
