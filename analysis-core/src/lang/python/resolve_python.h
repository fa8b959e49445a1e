// Python source roots and import resolution: finds the file behind a dotted
// module name (absolute, under the detected source roots) or a relative one
// (".models", "..utils.io"), knowing packages, stubs and namespace packages.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/resolver_context.h"

namespace corv::analyzer {

// The source roots of a scanned root: the root, its "src", subprojects with
// packaging files, pyproject packages and the `--py-root` texts; sorted as
// paths, without duplicates. A missing extra root is warned about on stderr.
std::vector<std::filesystem::path> detect_python_roots(const std::filesystem::path& root,
                                                       const std::vector<std::string>& extra_roots);

std::optional<std::string> resolve_python_absolute_import(std::string_view module,
                                                          const std::vector<std::filesystem::path>& source_roots,
                                                          const std::filesystem::path& root,
                                                          const ResolverContext& context);

// `module` begins with "."; `importing_file` is the importing file's path.
// Dots that climb above `root` resolve to nothing.
std::optional<std::string> resolve_python_relative_import(std::string_view module,
                                                          const std::filesystem::path& importing_file,
                                                          const std::filesystem::path& root,
                                                          const ResolverContext& context);

std::optional<std::string> resolve_python_module(std::filesystem::path candidate, const std::filesystem::path& root,
                                                 const ResolverContext& context);

// Whether `directory` holds a .py/.pyi file or a package, at any depth below
// it (bounded), never following a link that leads outside `root`.
bool dir_contains_python(const std::filesystem::path& directory, const std::filesystem::path& root,
                         PathProbes& probes);

}  // namespace corv::analyzer
