// Which architectural layer a file belongs to, judged by its path alone, and
// the user's `--target-layout` that maps layers to directories of its own.
// Pure functions of their text.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "common/error/result.h"
#include "findings/refactor_plan/refactor_plan.h"

namespace corv::analyzer::findings {

// At most one directory per layer; Unknown is never a key.
using TargetLayout = std::map<RefactorLayer, std::string>;

// First match wins: test markers, UI markers (unless the path holds "use" or
// "store"), app markers, a hook file name ("useX"), kernel, infra; else
// Unknown. Markers are matched in the lower-cased path.
RefactorLayer classify_layer(std::string_view path);

// "KEY=PATH[,KEY=PATH...]"; the error is the message the plan command prints.
// A PATH is joined under the plan's target, so it must stay inside it.
Result<TargetLayout> parse_target_layout(std::string_view spec);

}  // namespace corv::analyzer::findings
