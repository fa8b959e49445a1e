// Writing a project's Vevazar Adara when "/context_pack" finds none: from
// the cached snapshot when it is the current state of a clean tree, else
// from a fresh scan. Only inside a git work tree: a directory outside git is
// neither scanned nor written into.
#pragma once

#include <filesystem>

#include "artifacts/context_pack_error.h"

namespace corv::mcp {

// Nothing to do when the manifest exists or `root` is in no work tree; one
// materialisation of a project runs at a time.
analyzer::PackResult<void> materialize_atlas_if_missing(const std::filesystem::path& root);

}  // namespace corv::mcp
