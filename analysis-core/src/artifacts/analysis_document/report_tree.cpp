/*
 * Builds the directory tree in two passes: each file path is cut into components and entered in
 * nested ordered maps, then the maps are turned into nodes whose line counts are summed from the
 * leaves up.
 */
#include "artifacts/analysis_document/report_tree.h"

#include <algorithm>
#include <map>
#include <string>

#include "common/text/utf8.h"

namespace corv::analyzer {
namespace {

// Own and deeper lines are kept apart because a file's lines are assigned while those of cut-off
// paths add up.
struct Level {
    std::uint64_t own = 0;    // the file's lines when a file ends here
    std::uint64_t below = 0;  // lines of files deeper than the last kept level
    std::map<std::string, Level> children;
};

// With root "/a/b/", "/a/b/c.ts" gives "c.ts", while "/a/bc/x.ts" comes back whole because the
// prefix must end at a slash.
std::string_view relative_to(std::string_view path, std::string_view root) {
    while (root.size() > 1 && root.ends_with('/')) root.remove_suffix(1);
    if (root.empty() || !path.starts_with(root)) return path;
    if (path.size() == root.size()) return {};
    // The root "/" ends in the separator itself, so the slash check below would not fit it.
    if (root == "/") return path.substr(1);
    if (path[root.size()] != '/') return path;
    return path.substr(root.size() + 1);
}

// As a path's components: a leading "/" is one, empty parts and inner "."
// parts are none.
std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> parts;
    if (path.starts_with('/')) parts.emplace_back("/");
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        // "./a//b/./c" gives ".", "a", "b", "c": a dot counts only at the very start.
        if (!part.empty() && (part != "." || start == 0)) parts.push_back(text::from_utf8_lossy(part));
        start = end + 1;
    }
    return parts;
}

// Recursion goes no deeper than the levels kept by the builder, and the map's order becomes the
// order of the nodes.
std::vector<reports::TreeNode> convert(const std::map<std::string, Level>& level) {
    std::vector<reports::TreeNode> nodes;
    nodes.reserve(level.size());
    for (const auto& [name, entry] : level) {
        reports::TreeNode node{.path = name, .loc = entry.own + entry.below, .children = convert(entry.children)};
        for (const reports::TreeNode& child : node.children) node.loc += child.loc;
        nodes.push_back(std::move(node));
    }
    return nodes;
}

}  // namespace

std::vector<reports::TreeNode> build_report_tree(const std::vector<snapshot::FileAnalysis>& files,
                                                 std::string_view root) {
    std::map<std::string, Level> top;
    for (const snapshot::FileAnalysis& file : files) {
        const std::vector<std::string> parts = components(relative_to(file.path, root));
        // A path equal to the root has no components and adds no lines.
        if (parts.empty()) continue;
        std::map<std::string, Level>* level = &top;
        Level* entry = nullptr;
        // Levels 0 to 60 make 61 components; a path of 65 ends at its 61st, whose node takes the
        // file's lines.
        const std::size_t kept = std::min(parts.size(), kReportTreeMaxLevel + 1);
        for (std::size_t i = 0; i < kept; ++i) {
            entry = &(*level)[parts[i]];
            level = &entry->children;
        }
        if (kept == parts.size()) {
            entry->own = file.loc;
        } else {
            entry->below += file.loc;
        }
    }
    return convert(top);
}

}  // namespace corv::analyzer
