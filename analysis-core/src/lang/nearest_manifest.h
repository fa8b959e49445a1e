// The manifest a file belongs to: the nearest directory at or above it that
// holds a file of a given name (go.mod, pubspec.yaml), never looking above
// the project directory. Asked through the scan's probe memo, so each
// directory is looked at once per scan.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "discover/path_probes.h"

namespace corv::analyzer {

// `dir` canonical; `boundary` canonical and at or above it, else nothing is
// found.
std::optional<std::filesystem::path> nearest_manifest_dir(const std::filesystem::path& dir, std::string_view manifest,
                                                          const std::filesystem::path& boundary, PathProbes& probes);

}  // namespace corv::analyzer
