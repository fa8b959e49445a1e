// `corv query <kind> <target>` over the current directory's snapshot. The
// component-of kind is answered here; who-imports and where-symbol say they
// are not built yet.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_query_command(const QueryCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
