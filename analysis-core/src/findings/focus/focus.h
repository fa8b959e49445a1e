// The focus of a directory: the snapshot files inside it (core), what they
// import from outside up to a depth (deps), optionally who imports them from
// outside (consumers), the imports that stay inside, the bridges that touch
// it and line totals. Pure over the snapshot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/slices/slice_file.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

struct FocusResult {
    std::string target;               // the directory, normalised
    std::vector<SliceFile> core;      // by path
    std::vector<SliceFile> deps;      // by depth, then path
    std::vector<SliceFile> consumers;  // by path
    std::vector<std::string> command_bridges;
    std::vector<std::string> event_bridges;
    SliceStats stats;
    std::uint64_t internal_edges = 0;  // edges with both ends inside
};

// Leading "./" and trailing "/" removed, backslashes turned into "/".
std::string normalize_dir_path(std::string_view dir);

// Whether the path (normalised like a typed path) is the directory or lies
// below it; "." and "" contain every path.
bool path_in_dir(std::string_view path, std::string_view normalized_dir);

// Nothing when no snapshot file lies in the directory.
std::optional<FocusResult> gather_core_deps_consumers(const snapshot::Snapshot& snapshot, std::string_view dir,
                                                      std::uint64_t depth, bool with_consumers);

}  // namespace corv::analyzer::findings
