// The files `corv context` looks at when the request narrows nothing: the
// import hubs (or, without hubs, the modified files), the semantically
// heaviest files and the preferred style sheets, each listed once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "findings/context/repo_activity.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

// Whether the path's extension (after ASCII lower-casing) is css, scss,
// sass or less; ".css" alone has none.
bool is_stylesheet_path(std::string_view path);
// 0 design tokens, 1 fonts and typography, 2 main/app/style sheets, 3 other.
int stylesheet_rank(std::string_view path);

std::vector<std::string> default_context_targets(const RepoActivity& activity, const snapshot::Snapshot& snapshot);

}  // namespace corv::analyzer::findings
