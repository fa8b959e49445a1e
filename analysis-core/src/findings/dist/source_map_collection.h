// The source maps a run reads: the files given, and every "*.map" file under
// the directories given. Each map counts once, however it was reached (given
// twice, through its directory, through a link). The directory walk follows
// links, but never into a directory it has entered before (a link cycle
// ends) nor to a target outside both the given directory and the project.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/error/result.h"

namespace corv::analyzer::dist {

struct CollectedMaps {
    std::vector<std::filesystem::path> paths;  // sorted by their slash text
    std::vector<std::string> skipped_links;    // links left out, as walked
    // Of `paths`, those named as files themselves (the others only a walk found).
    std::set<std::filesystem::path> named;
};

// Errors: "Source map path does not exist: {}", "No source maps found in
// directory: {}", "At least one source map is required".
Result<CollectedMaps> collect_source_maps(const std::vector<std::string>& arguments,
                                          const std::filesystem::path& project_root);

}  // namespace corv::analyzer::dist
