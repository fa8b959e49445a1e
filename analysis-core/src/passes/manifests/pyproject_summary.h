// The summary of a pyproject.toml text: the project and Poetry names, script
// names (PEP 621 and Poetry merged) and entry-point group names.
#pragma once

#include <optional>
#include <string_view>

#include "snapshot/metadata.h"

namespace corv::analyzer {

// None when the text does not parse as TOML.
std::optional<snapshot::PyProjectSummary> summarize_pyproject(std::string_view text);

}  // namespace corv::analyzer
