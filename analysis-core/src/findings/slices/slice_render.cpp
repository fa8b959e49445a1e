/*
 * Turns a finished slice into a text report or a JSON document, reading nothing but the slice it
 * is given. The text report goes from core through deps, consumers and bridges to the total, and
 * takes its counts from the slice's stats, not from the lists. Target, paths, labels and bridge
 * names pass through output::visible on their way into the text, while the JSON carries them as
 * they are stored. The text shortens long deps and consumers lists, but the JSON holds all
 * entries.
 */
#include "findings/slices/slice_render.h"

#include <fmt/format.h>

#include "output/visible_text.h"

namespace corv::analyzer::findings {

namespace {

std::string join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty()) out += ", ";
        out += output::visible(name);
    }
    return out;
}

}  // namespace

std::string slice_file_label(const SliceFile& file) {
    // A resource kind wins over the file kind: language "yaml", kind "config" and resource kind
    // "Deployment" give "yaml, Deployment".
    if (file.resource_kind) return file.language + ", " + *file.resource_kind;
    // An empty kind counts as code, so the label is then the bare language without a trailing
    // comma.
    if (file.kind == "code" || file.kind.empty()) return file.language;
    return file.language + ", " + file.kind;
}

nlohmann::json slice_files_to_json(const std::vector<SliceFile>& files) {
    nlohmann::json array = nlohmann::json::array();
    for (const SliceFile& file : files) {
        nlohmann::json entry = {{"depth", file.depth}, {"kind", file.kind},   {"language", file.language},
                                {"layer", file.layer}, {"loc", file.loc},     {"path", file.path}};
        if (file.resource_kind) entry["resource_kind"] = *file.resource_kind;
        array.push_back(std::move(entry));
    }
    return array;
}

// With 26 files this gives 25 entry lines and then "... and 1 more", because the cap sits in
// capped_lines.
std::string plain_entry_lines(const std::vector<SliceFile>& files) {
    return capped_lines(files, [](const SliceFile& file) {
        return fmt::format("  {} ({} LOC, {})\n", output::visible(file.path), file.loc,
                           output::visible(slice_file_label(file)));
    });
}

std::string bridge_lines(const std::vector<std::string>& command_bridges,
                         const std::vector<std::string>& event_bridges) {
    std::string out;
    // The leading line break sets the bridges apart from the list above them.
    if (!command_bridges.empty()) out += "\nCommand bridges: " + join(command_bridges) + "\n";
    if (!event_bridges.empty()) out += "Event bridges: " + join(event_bridges) + "\n";
    return out;
}

std::string render_slice_text(const SliceResult& slice) {
    const SliceStats& stats = slice.stats;
    std::string out = fmt::format("Slice for: {}\n\n", output::visible(slice.target));
    out += fmt::format("Core ({} files, {} LOC):\n", stats.core_files, stats.core_loc);
    // Core entries do not go through capped_lines: a core of 40 files prints 40 lines.
    for (const SliceFile& file : slice.core) {
        out += fmt::format("  {} ({} LOC, {})\n", output::visible(file.path), file.loc,
                           output::visible(slice_file_label(file)));
    }
    out += fmt::format("\nDeps ({} files, {} LOC):\n", stats.deps_files, stats.deps_loc);
    out += capped_lines(slice.deps, [](const SliceFile& file) {
        // The indent grows by two spaces per depth, so an entry at depth 3 starts with six spaces
        // and "[d3]".
        return std::string(2 * file.depth, ' ') + fmt::format("[d{}] {} ({} LOC, {})\n", file.depth,
                                                              output::visible(file.path), file.loc,
                                                              output::visible(slice_file_label(file)));
    });
    // An empty consumers list drops its heading too, whereas the Core and Deps headings are
    // printed even for zero files.
    if (!slice.consumers.empty()) {
        out += fmt::format("\nConsumers ({} files, {} LOC):\n", stats.consumers_files, stats.consumers_loc);
        out += plain_entry_lines(slice.consumers);
    }
    out += bridge_lines(slice.command_bridges, slice.event_bridges);
    out += fmt::format("\nTotal: {} files, {} LOC\n", stats.total_files, stats.total_loc);
    return out;
}

nlohmann::json slice_stats_to_json(const SliceStats& stats) {
    // nlohmann builds an object here, not an array, because each inner list is a pair that starts
    // with a string.
    return {{"consumers_files", stats.consumers_files}, {"consumers_loc", stats.consumers_loc},
            {"core_files", stats.core_files},           {"core_loc", stats.core_loc},
            {"deps_files", stats.deps_files},           {"deps_loc", stats.deps_loc},
            {"total_files", stats.total_files},         {"total_loc", stats.total_loc}};
}

nlohmann::json slice_to_json(const SliceResult& slice) {
    return {{"commandBridges", slice.command_bridges},
            {"consumers", slice_files_to_json(slice.consumers)},
            {"core", slice_files_to_json(slice.core)},
            {"deps", slice_files_to_json(slice.deps)},
            {"eventBridges", slice.event_bridges},
            {"stats", slice_stats_to_json(slice.stats)},
            {"target", slice.target}};
}

}  // namespace corv::analyzer::findings
