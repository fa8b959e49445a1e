// The summary of a package.json text: names, entry files, the "exports" and
// "bin" entries, workspaces, script names and the package manager.
#pragma once

#include <optional>
#include <string_view>

#include "snapshot/metadata.h"

namespace corv::analyzer {

// None when the text is not one JSON value; a value that is not an object
// gives a summary with every member absent or empty.
std::optional<snapshot::PackageJsonSummary> summarize_package_json(std::string_view text);

}  // namespace corv::analyzer
