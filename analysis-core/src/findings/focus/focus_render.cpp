/*
 * Renders a gathered focus as text for reading or as JSON, taking the totals from its stats
 * without recounting. The text leaves out empty dependency and consumer sections and passes paths
 * through `output::visible`. The JSON keeps every key even when a list is empty, and gives the
 * target as it is stored.
 */
#include "findings/focus/focus_render.h"

#include <algorithm>
#include <fmt/format.h>

#include "findings/slices/slice_render.h"
#include "output/visible_text.h"

namespace corv::analyzer::findings {

namespace {

// Deeper dependencies are indented like depth 3.
constexpr std::uint64_t kMaxIndentDepth = 3;

}  // namespace

std::string render_focus_text(const FocusResult& focus) {
    // The normalised target has no trailing slash, so the format adds one.
    std::string out = fmt::format("Focus: {}/\n\n", output::visible(focus.target));
    out += fmt::format("Core ({} files, {} LOC):\n", focus.stats.core_files, focus.stats.core_loc);
    out += plain_entry_lines(focus.core);
    out += fmt::format("\nInternal edges: {} imports within directory\n", focus.internal_edges);
    if (!focus.deps.empty()) {
        out += fmt::format("\nExternal Deps ({} files, {} LOC):\n", focus.stats.deps_files, focus.stats.deps_loc);
        out += capped_lines(focus.deps, [](const SliceFile& file) {
            // Indents two spaces per level up to the cap: depth 1 gets 2 spaces, depths 3 and 5
            // both get 6, while the "[d5]" label still shows the real depth.
            return std::string(2 * std::min(file.depth, kMaxIndentDepth), ' ') +
                   fmt::format("[d{}] {} ({} LOC, {})\n", file.depth, output::visible(file.path), file.loc,
                               output::visible(slice_file_label(file)));
        });
    }
    if (!focus.consumers.empty()) {
        out += fmt::format("\nConsumers ({} files, {} LOC):\n", focus.stats.consumers_files, focus.stats.consumers_loc);
        out += plain_entry_lines(focus.consumers);
    }
    out += bridge_lines(focus.command_bridges, focus.event_bridges);
    out += fmt::format("\nTotal: {} files, {} LOC ({} internal edges)\n", focus.stats.total_files, focus.stats.total_loc,
                       focus.internal_edges);
    return out;
}

nlohmann::json focus_to_json(const FocusResult& focus) {
    nlohmann::json stats = slice_stats_to_json(focus.stats);
    // The edge count is a field of the focus, not of its slice stats, so it is added before the
    // object is moved into the result.
    stats["internal_edges"] = focus.internal_edges;
    return {{"commandBridges", focus.command_bridges},
            {"consumers", slice_files_to_json(focus.consumers)},
            {"core", slice_files_to_json(focus.core)},
            {"deps", slice_files_to_json(focus.deps)},
            {"eventBridges", focus.event_bridges},
            {"stats", std::move(stats)},
            {"target", focus.target}};
}

}  // namespace corv::analyzer::findings
