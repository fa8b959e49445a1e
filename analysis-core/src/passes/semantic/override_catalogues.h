// The registry a run of the semantic passes uses: the embedded catalogues,
// then every "*.toml" directly in the project's `.corvane/idioms/`, applied in
// path order. All or nothing: any failure (an unreadable or invalid file, an
// entry whose link leaves the directory, a directory outside the project)
// drops every override with one warning on stderr and keeps the embedded
// catalogues.
#pragma once

#include <filesystem>

#include "passes/semantic/idiom_registry.h"

namespace corv::analyzer::semantic {

IdiomRegistry build_idiom_registry(const std::filesystem::path& project_root);

}  // namespace corv::analyzer::semantic
