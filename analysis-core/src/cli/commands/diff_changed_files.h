// `corv diff --changed-files --since <rev>`: the paths git lists as changed
// between the commit a revision names and HEAD, with their status, as text,
// one pretty JSON document (--json) or one JSON line per path (--jsonl). No
// snapshot is read or built.
#pragma once

#include <string_view>

#include "cli/outcome.h"

namespace corv::cli {

Exit summarize_changed_files(std::string_view since, bool jsonl, bool json);

}  // namespace corv::cli
