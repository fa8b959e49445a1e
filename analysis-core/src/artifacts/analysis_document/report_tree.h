// The report's directory tree of one root: one node per path component,
// each carrying the lines of code below it, children in byte order. Nodes
// stop at a fixed depth so that no path can make the report too deep to
// render; the deepest node keeps the lines below it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "reports/model/graph_records.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer {

// The top level is level 0; a directory at this level has no children.
inline constexpr std::size_t kReportTreeMaxLevel = 60;

// Paths are taken relative to `root` when they lie under it; any other path
// keeps its components ("/" first for an absolute one).
std::vector<reports::TreeNode> build_report_tree(const std::vector<snapshot::FileAnalysis>& files,
                                                 std::string_view root);

}  // namespace corv::analyzer
