/*
 * Renders one walked root either as terminal text or as a JSON object, from the same view and
 * configuration. The text has two layouts, a short list of large files or the full tree with
 * aligned line counts, and `render_tree_text` picks one by `config.top`. Names go through
 * `visible` before they are printed, while the JSON carries them as stored. Nothing is sorted
 * here, so the order of the walk's lists is the order shown.
 */
#include "query/tree/tree_render.h"

#include <algorithm>

#include <fmt/format.h>

#include "common/paths/paths.h"
#include "common/text/utf8.h"
#include "output/visible_text.h"

namespace corv::query::tree {

namespace {

// The second sequence resets the terminal, so the colour ends with the text it wraps.
std::string red(bool color, const std::string& text) { return color ? "\x1b[31m" + text + "\x1b[0m" : text; }

// A root for which `file_name` gives no name is shown by its whole path.
std::string root_name(const std::string& root) {
    const std::optional<std::string_view> name = paths::file_name(root);
    return name ? std::string(*name) : root;
}

// The leading line break leaves an empty line after the listing, whose last row has already ended
// its own line.
std::string summary_line(const TreeStats& stats) {
    return fmt::format("\nSummary: directories: {}, files: {}, files with LOC: {}, total LOC: {}\n", stats.directories,
                       stats.files, stats.files_with_loc, stats.total_loc);
}

// Bounds the loops over `large_files`: with 3 large files and a `summary_count` of 5 it gives 3,
// so no index runs past the end.
std::size_t shown_count(const TreeWalk& walk, const TreeConfig& config) {
    return std::min<std::size_t>(walk.large_files.size(), config.summary_count);
}

std::string render_top(const RootView& view, const TreeConfig& config) {
    using output::visible;
    std::string out = visible(root_name(view.root)) + "/\n";
    if (view.walk.large_files.empty()) {
        out += fmt::format("No files exceed the large-file threshold ({} LOC).\n", config.loc_threshold);
    } else {
        // The heading gives the configured count, not the number of rows. A count of 5 with 3
        // large files prints "Top 5 files" and three rows.
        out += fmt::format("Top {} files (>= {} LOC):\n", config.summary_count, config.loc_threshold);
        for (std::size_t i = 0; i < shown_count(view.walk, config); ++i) {
            const LargeFile& file = view.walk.large_files[i];
            out += fmt::format("  {} ({} LOC)\n", visible(file.path), file.loc);
        }
    }
    return out + summary_line(view.walk.stats);
}

std::string render_normal(const RootView& view, const TreeConfig& config, bool color) {
    using output::visible;
    // An empty tree ends here, without the large-file list or the summary, and shows the root's
    // full path instead of its last name.
    if (view.kept.empty()) return visible(view.root) + "/ (empty)\n";
    std::size_t width = 0;
    // Labels without a line count widen the column too, though their own rows are not padded.
    for (const TreeLine& line : view.kept) width = std::max(width, line.label.size());
    std::string out = visible(root_name(view.root)) + "/\n";
    for (const TreeLine& line : view.kept) {
        const std::string label = visible(line.label);
        if (!line.loc) {
            out += label + "\n";
            continue;
        }
        const std::size_t chars = text::char_count(label);
        // `width` comes from the bytes of the raw labels and `chars` from the characters of the
        // printed one. The printed label can be the longer of the two, and without the test the
        // unsigned subtraction would wrap to a huge padding.
        const std::string padded = label + std::string(width > chars ? width - chars : 0, ' ');
        const std::string row = fmt::format("{}  {:>6}", padded, *line.loc);
        // Colour is added after padding, so the escape sequences do not count towards the column
        // width.
        out += (line.is_large ? red(color, row) : row) + "\n";
    }
    // This list holds every large file, whatever `summary_count` says, and appears even when
    // `config.summary` is off.
    if (!view.walk.large_files.empty()) {
        out += fmt::format("\nLarge files (>= {} LOC):\n", config.loc_threshold);
        for (const LargeFile& file : view.walk.large_files) {
            out += red(color, fmt::format("  {} ({} LOC)", visible(file.path), file.loc)) + "\n";
        }
    }
    if (config.summary) {
        out += summary_line(view.walk.stats);
        if (view.walk.large_files.empty()) out += "No files exceed the large-file threshold.\n";
    }
    return out;
}

std::string_view color_name(TreeColor color) {
    switch (color) {
        case TreeColor::always: return "always";
        case TreeColor::never: return "never";
        // `auto_` leaves the switch to reach the return below, which also gives the function a
        // result for a value outside the enumerators.
        case TreeColor::auto_: break;
    }
    return "auto";
}

}  // namespace

// Each root after the first starts with a line break, which separates it from the output of the
// one before.
std::string render_tree_text(const RootView& view, const TreeConfig& config, bool first, bool color) {
    return (first ? "" : "\n") + (config.top ? render_top(view, config) : render_normal(view, config, color));
}

nlohmann::json tree_root_json(const RootView& view, const TreeConfig& config) {
    // Created as an array, so a root without entries gives [] where a default-constructed value
    // would give null.
    nlohmann::json entries = nlohmann::json::array();
    if (config.top) {
        // In top mode the entries are the same files as `summary.largeFiles`, with their type and
        // flag added.
        for (std::size_t i = 0; i < shown_count(view.walk, config); ++i) {
            const LargeFile& file = view.walk.large_files[i];
            entries.push_back({{"isLarge", true}, {"loc", file.loc}, {"path", file.path}, {"type", "file"}});
        }
    } else {
        for (const TreeLine& line : view.kept) {
            entries.push_back({{"isLarge", line.is_large},
                               {"loc", line.loc ? nlohmann::json(*line.loc) : nlohmann::json(nullptr)},
                               {"path", line.path},
                               {"type", line.is_dir ? "dir" : "file"}});
        }
    }
    nlohmann::json ignore = nlohmann::json::array();
    for (const auto& prefix : config.ignore.paths) ignore.push_back(paths::from_native(prefix));
    nlohmann::json options = nlohmann::json::object();
    options["color"] = color_name(config.color);
    options["exts"] = config.extensions ? nlohmann::json(std::vector<std::string>(config.extensions->begin(), config.extensions->end()))
                                        : nlohmann::json(nullptr);
    options["ignore"] = std::move(ignore);
    options["maxDepth"] = config.max_depth ? nlohmann::json(*config.max_depth) : nlohmann::json(nullptr);
    // Holds either a number or false: a count of 5 gives 5 with the summary on and false with it
    // off.
    options["summary"] = config.summary ? nlohmann::json(config.summary_count) : nlohmann::json(false);
    options["useGitignore"] = config.use_gitignore;

    nlohmann::json large = nlohmann::json::array();
    // Cut to `summary_count` even when the summary option is off, unlike the large-file list of
    // the normal text layout.
    for (std::size_t i = 0; i < shown_count(view.walk, config); ++i) {
        const LargeFile& file = view.walk.large_files[i];
        large.push_back({{"loc", file.loc}, {"path", file.path}});
    }
    const TreeStats& stats = view.walk.stats;
    nlohmann::json summary = {{"directories", stats.directories},
                              {"files", stats.files},
                              {"filesWithLoc", stats.files_with_loc},
                              {"largeFiles", std::move(large)},
                              {"totalLoc", stats.total_loc}};
    nlohmann::json object = nlohmann::json::object();
    object["entries"] = std::move(entries);
    object["options"] = std::move(options);
    object["root"] = view.root;
    object["summary"] = std::move(summary);
    return object;
}

}  // namespace corv::query::tree
