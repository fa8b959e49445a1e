// `corv query <kind> <target>` over the current directory's snapshot:
// who-imports, where-symbol and component-of, printed as text or JSON.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_query_command(const QueryCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
