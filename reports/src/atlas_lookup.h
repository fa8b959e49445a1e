// Finds the context atlas that belongs with a report: the manifest.json of a
// ".corvane/context-atlas" directory on the report's path. The walk up from
// the report's directory never climbs above the project root: a report
// inside the project looks in its directory and each ancestor up to the
// root, a report elsewhere (the cache) in its own directory and then in the
// project root's, so that no outside atlas (a home directory's) shows up in
// a report while the project's own always does. The first
// manifest found is the only one read; any trouble with it means no atlas,
// silently.
#pragma once

#include <filesystem>
#include <optional>

#include "reports/model/context_atlas_records.h"

namespace corv::reports {

// `output` is the report file's path as given; `project_root` the analysed
// project's root (empty: unknown, which looks only beside the report).
std::optional<ContextAtlasInfo> find_context_atlas(const std::filesystem::path& output,
                                                   const std::filesystem::path& project_root);

}  // namespace corv::reports
