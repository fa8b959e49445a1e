// Whether a path a caller names and a path the snapshot records are the
// same file: both reduced to their query stem, then equal, or one ending
// with the other right after a "/" (so "b.ts" matches "src/b.ts" but not
// "src/ab.ts"). The empty text matches no file.
#pragma once

#include <string_view>

namespace corv::lsp::snapshot_state {

bool paths_match(std::string_view a, std::string_view b);

}  // namespace corv::lsp::snapshot_state
