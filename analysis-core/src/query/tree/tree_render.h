// The output forms of `corv tree` for one walked root: the aligned text tree
// with its large-file list and summary, the top list, and the JSON object
// (printed compact per root for JSON Lines, or collected for one document).
// Returns text and values; the caller writes them.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "query/tree/tree_walk.h"

namespace corv::query::tree {

struct RootView {
    std::string root;               // as passed
    const TreeWalk& walk;           // large files sorted largest first
    const std::vector<TreeLine>& kept;  // lines after the --match filter
};

// `first` is false for every root after the first (a blank line separates).
std::string render_tree_text(const RootView& view, const TreeConfig& config, bool first, bool color);

nlohmann::json tree_root_json(const RootView& view, const TreeConfig& config);

}  // namespace corv::query::tree
