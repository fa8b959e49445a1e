/*
 * Sums line counts over path prefixes and picks out the largest files of a snapshot. Both lists
 * are sorted before they are cut to their limits, so they keep the biggest entries, while the
 * project totals cover all files. The document can be built from file records alone; the tool
 * entry adds the guard and the cache.
 */
#include "mcp-server/src/tools/tree.h"

#include <algorithm>
#include <unordered_map>

#include "mcp-server/src/tools/project_snapshot.h"

namespace corv::mcp {
namespace {

constexpr std::size_t top_directory_count = 15;
constexpr std::size_t large_file_count = 10;

struct PrefixTotal {
    std::string path;
    std::uint64_t loc = 0;
};

// With depth 2, "src/a/x.ts" of 10 lines adds 10 to "src" and 10 to "src/a", so totals overlap and
// do not add up to the project's. "README.md" has no slash, counts as its own prefix and ends the
// loop. Depth 0 gives no totals.
std::vector<PrefixTotal> prefix_totals(const std::vector<snapshot::FileAnalysis>& files, std::uint64_t depth) {
    std::vector<PrefixTotal> totals;
    std::unordered_map<std::string, std::size_t> index;
    for (const auto& file : files) {
        std::size_t end = 0;
        for (std::uint64_t level = 1; level <= depth && end != std::string::npos; ++level) {
            end = file.path.find('/', level == 1 ? 0 : end + 1);
            std::string prefix = file.path.substr(0, end);
            // `totals.size()` is the position a new prefix is about to take. The map copies the
            // key, so `prefix` can still be moved on the next line. The positions hold only until
            // the sort, which must therefore follow the loop.
            const auto [slot, added] = index.try_emplace(prefix, totals.size());
            if (added) totals.push_back({std::move(prefix), 0});
            totals[slot->second].loc += file.loc;
        }
    }
    // Equal totals are ordered by path, so the answer does not depend on
    // the order of a hash map.
    std::sort(totals.begin(), totals.end(), [](const PrefixTotal& a, const PrefixTotal& b) {
        return a.loc != b.loc ? a.loc > b.loc : a.path < b.path;
    });
    if (totals.size() > top_directory_count) totals.resize(top_directory_count);
    return totals;
}

}  // namespace

nlohmann::json tree_document(const std::vector<snapshot::FileAnalysis>& files, const std::string& project,
                             std::uint64_t depth, std::uint64_t loc_threshold) {
    nlohmann::json top = nlohmann::json::array();
    for (const auto& total : prefix_totals(files, depth)) top.push_back({{"loc", total.loc}, {"path", total.path}});

    // Pointers avoid copying the records; they stay valid because `files` is not changed here.
    std::vector<const snapshot::FileAnalysis*> large;
    std::uint64_t total_loc = 0;
    for (const auto& file : files) {
        total_loc += file.loc;
        // The threshold is inclusive: a file of exactly that many lines is listed.
        if (file.loc >= loc_threshold) large.push_back(&file);
    }
    // Files of equal size keep their snapshot order.
    std::stable_sort(large.begin(), large.end(), [](const auto* a, const auto* b) { return a->loc > b->loc; });
    if (large.size() > large_file_count) large.resize(large_file_count);
    nlohmann::json large_files = nlohmann::json::array();
    for (const auto* file : large) {
        large_files.push_back({{"language", file->language}, {"loc", file->loc}, {"path", file->path}});
    }
    return {{"depth", depth},
            {"large_files", std::move(large_files)},
            {"loc_threshold", loc_threshold},
            {"project", project},
            {"top_directories", std::move(top)},
            {"total_files", files.size()},
            {"total_loc", total_loc}};
}

ToolAnswer run_tree(CorvaneServer& server, const TreeParams& params) {
    auto frame = project_snapshot(server, params.project, params.force_no_git);
    if (auto* failure = std::get_if<ToolAnswer>(&frame)) return std::move(*failure);
    const auto& found = std::get<ProjectSnapshot>(frame);
    return pretty_json_text(tree_document(found.snapshot->files, found.project, params.depth, params.loc_threshold));
}

}  // namespace corv::mcp
