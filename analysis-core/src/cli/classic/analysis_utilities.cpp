/*
 * Stateless helpers that turn command-line options, git facts, errors and command gaps into the
 * forms the classic modes pass on or print.
 */
#include "cli/classic/analysis_utilities.h"

#include <filesystem>
#include <system_error>

namespace corv::cli {

analyzer::AnalysisOptions document_limits(const CliOptions& options) {
    analyzer::AnalysisOptions document;
    document.output_mode = options.output;
    document.top_items = options.summary_limit;
    document.top_dead_symbols = options.top_dead_symbols;
    document.analyze_limit = options.limit;
    document.no_duplicates = options.no_duplicates;
    document.no_dynamic_imports = options.no_dynamic_imports;
    document.skip_dead_symbols = options.skip_dead_symbols;
    // These are the roots as the options hold them, not the canonical list that the modes receive
    // separately.
    document.roots.assign(options.roots.begin(), options.roots.end());
    document.max_nodes = options.max_nodes;
    document.max_edges = options.max_edges;
    return document;
}

snapshot::GitInfo git_info_for_current_dir() {
    std::error_code error;
    // The error_code overload reports an unreadable directory through `error` instead of throwing,
    // which lets the next line fall back to the empty path.
    const std::filesystem::path current = std::filesystem::current_path(error);
    return snapshot::collect_git_info(error ? std::filesystem::path() : current);
}

Error json_write_error(const std::string& path, const Error& cause) {
    return Error::custom(ErrorKind::Other, "failed to write JSON to " + path + ": " + render_display(cause));
}

std::vector<std::string> summarize_command_gaps(const std::vector<analyzer::findings::CommandGap>& gaps,
                                                std::size_t limit) {
    std::vector<std::string> texts;
    // Both bounds are needed: with 3 gaps and a limit of 5 the loop stops at 3, and a limit of 0
    // gives an empty list.
    for (std::size_t i = 0; i < gaps.size() && i < limit; ++i) {
        std::string text = gaps[i].name;
        if (!gaps[i].locations.empty()) {
            const snapshot::LocationPair& first = gaps[i].locations.front();
            text += " (" + first.first + ":" + std::to_string(first.second) + ")";
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

}  // namespace corv::cli
