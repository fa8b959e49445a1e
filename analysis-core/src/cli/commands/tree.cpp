/*
 * Walks each root in turn and sends the result down one of three paths: artifact directories, a
 * plain file list, or a rendered tree. Text and JSON Lines are written root by root, while JSON
 * documents are collected and written once after the last root. The options are translated into a
 * tree configuration anew for each root, because the ignore globs are built against that root.
 */
#include "cli/commands/tree.h"

#include <optional>

#include "common/json/value_writer.h"
#include "common/paths/paths.h"
#include "common/regex/regex.h"
#include "output/visible_text.h"
#include "platform/stdio.h"
#include "platform/terminal.h"
#include "query/tree/tree_render.h"
#include "query/tree/tree_walk.h"

namespace corv::cli {

namespace fs = std::filesystem;
namespace tree = query::tree;

namespace {

tree::TreeConfig tree_config(const CliOptions& options, const std::string& root) {
    tree::TreeConfig config;
    config.max_depth = options.max_depth;
    config.ignore = analyzer::build_ignore_globset(options.ignore_paths, root);
    config.extensions = options.extensions;
    config.loc_threshold = options.loc_threshold;
    // Showing ignored entries requires knowing which ones are ignored, so it switches the
    // gitignore rules on even if they were not requested.
    config.use_gitignore = options.use_gitignore || options.show_ignored;
    config.show_hidden = options.show_hidden;
    config.show_ignored = options.show_ignored;
    config.find_artifacts = options.find_artifacts;
    config.top = options.tree_top;
    // The top list implies the summary: with `tree_top` set, `summary` is true whatever its own
    // option says.
    config.summary = options.summary || options.tree_top;
    config.summary_count = options.summary_limit;
    config.color = options.color == ColorMode::Always  ? tree::TreeColor::always
                   : options.color == ColorMode::Never ? tree::TreeColor::never
                                                       : tree::TreeColor::auto_;
    config.output = options.output == output::OutputFormat::Json    ? tree::TreeOutput::json
                    : options.output == output::OutputFormat::Jsonl ? tree::TreeOutput::jsonl
                                                                    : tree::TreeOutput::text;
    return config;
}

// Without a pattern every line is kept. With one, each line is tested on its own path, so a
// directory line whose path does not match is dropped even when files below it stay.
std::vector<tree::TreeLine> kept_lines(const std::vector<tree::TreeLine>& lines, const std::optional<regex::Regex>& match) {
    if (!match) return lines;
    std::vector<tree::TreeLine> kept;
    for (const tree::TreeLine& line : lines) {
        if (match->is_match(line.path)) kept.push_back(line);
    }
    return kept;
}

}  // namespace

CliEnd run_tree_command(const CliOptions& options, const std::vector<std::string>& roots) {
    std::optional<regex::Regex> match;
    if (options.tree_match) {
        Result<regex::Regex> compiled = regex::Regex::compile(*options.tree_match);
        if (!compiled) return Result<void>(compiled.take_error());
        match.emplace(std::move(compiled).value());
    }
    const bool color = platform::use_color(options.color, platform::Stream::Stdout);
    nlohmann::json documents = nlohmann::json::array();
    for (std::size_t index = 0; index < roots.size(); ++index) {
        const std::string& root = roots[index];
        const tree::TreeConfig config = tree_config(options, root);
        Result<tree::TreeWalk> walked = tree::walk_tree(root, config);
        // A failing root ends the whole command. Text or JSON Lines of earlier roots are already
        // written by then, but JSON documents collected so far are never printed.
        if (!walked) return Result<void>(walked.take_error());
        tree::TreeWalk& walk = *walked;
        // Artifacts are taken from the unfiltered walk, so the match pattern has no effect here.
        // Paths are joined to the canonical root, unlike the plain file list below, which prints
        // them as the walk gave them.
        if (config.find_artifacts) {
            std::string out;
            for (const tree::TreeLine& line : walk.lines) {
                out += output::visible(paths::join(paths::from_native(walk.canonical_root), line.path)) + "\n";
            }
            platform::write_stdout(out);
            continue;
        }
        const std::vector<tree::TreeLine> kept = kept_lines(walk.lines, match);
        if (options.tree_files) {
            std::string out;
            for (const tree::TreeLine& line : kept) {
                if (!line.is_dir) out += output::visible(line.path) + "\n";
            }
            platform::write_stdout(out);
            continue;
        }
        // Largest files first; the stable sort leaves files of equal `loc` in walk order. It has
        // to run before the view is built and rendered from this walk.
        std::stable_sort(walk.large_files.begin(), walk.large_files.end(),
                         [](const tree::LargeFile& a, const tree::LargeFile& b) { return a.loc > b.loc; });
        const tree::RootView view{.root = root, .walk = walk, .kept = kept};
        switch (config.output) {
            // The renderer is told which root is the first one, so it can treat the start of the
            // output differently from later roots.
            case tree::TreeOutput::text: platform::write_stdout(tree::render_tree_text(view, config, index == 0, color)); break;
            case tree::TreeOutput::jsonl:
                platform::write_stdout(json::value_to_text(tree::tree_root_json(view, config), json::Style::compact) + "\n");
                break;
            case tree::TreeOutput::json: documents.push_back(tree::tree_root_json(view, config)); break;
        }
    }
    if (options.output == output::OutputFormat::Json) {
        // A single root gives its document bare, without an array around it; two roots give an
        // array of two. Consumers must be ready for both shapes.
        const nlohmann::json& document = documents.size() == 1 ? documents.front() : documents;
        platform::write_stdout(json::value_to_text(document) + "\n");
    }
    return Result<void>();
}

}  // namespace corv::cli
