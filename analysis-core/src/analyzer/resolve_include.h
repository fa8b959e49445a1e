// Includes that name a file beside the including one: Makefile and shell
// includes, and Zig imports (except the built-in modules). The answer is a
// resolved path text like every other resolver's: relative to the root when
// the file lies under it, else the absolute path.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "analyzer/path_probes.h"

namespace corv::analyzer {

// `source` absolute, or relative to the including file's directory; the file
// must exist.
std::optional<std::string> resolve_relative_include(std::string_view source, const std::filesystem::path& including_file,
                                                    const std::filesystem::path& root, PathProbes& probes);

// "std", "root" and "builtin" are Zig's own modules and stay unresolved.
std::optional<std::string> resolve_zig_import(std::string_view source, const std::filesystem::path& including_file,
                                              const std::filesystem::path& root, PathProbes& probes);

}  // namespace corv::analyzer
