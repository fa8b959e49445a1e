// The twins command's filters over the user's suppressions: a dead parrot is
// hidden by a dead_parrot, else a dead_export suppression of its name (for
// any file, or for its own file); a twin group only by a twins suppression
// of its name that names no file.
#pragma once

#include <string_view>
#include <vector>

#include "findings/suppressions/suppressions_file.h"
#include "findings/twins/dead_parrots.h"

namespace corv::analyzer::findings {

// False when the parrot is suppressed.
bool passes_dead_suppressions(const std::vector<Suppression>& suppressions, const DeadParrot& parrot);

bool is_twin_group_suppressed(const std::vector<Suppression>& suppressions, std::string_view name);

}  // namespace corv::analyzer::findings
