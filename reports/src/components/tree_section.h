// The Tree tab: the analysed files as an indented tree with line bars.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reports/model/graph_records.h"
#include "reports/src/html/element.h"

namespace corv::reports::components {

html::Element render_file_tree(const std::string& scope_slug, const std::optional<std::vector<TreeNode>>& tree);

}  // namespace corv::reports::components
