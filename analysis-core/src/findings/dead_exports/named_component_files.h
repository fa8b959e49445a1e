// Component files that some other file names by their file name in a
// string literal (`path.join(dir, 'layout.svelte')`, `${dir}/layout.svelte`):
// a framework or loader may open them by path, so their exports are never
// judged dead with confidence. Not here: what counts as used (dead_exports).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

// Whether the path is a component file (Svelte, Vue, Astro).
bool is_component_file(std::string_view path);

// Each component file's path to "{path}:{line}" of the first string literal
// of another file whose last path segment is that file's name. Files are
// read in order; without component files nothing is scanned.
std::unordered_map<std::string, std::string> index_named_component_files(
    const std::vector<snapshot::FileAnalysis>& files);

}  // namespace corv::analyzer::findings
