/*
 * Chooses between two analysers for a JS-family file. A process-wide atomic pointer holds the
 * optional tree-sitter entry, and a file takes it when its extension and the parser setting allow;
 * otherwise the full-tree analysis runs.
 */
#include "lang/js/js_file_entry.h"

#include <atomic>
#include <utility>

#include "common/text/matching.h"
#include "lang/js/analyze_js_file.h"

namespace corv::analyzer {

namespace {

std::atomic<TreeSitterAnalyser> registered_tree_sitter_analyser{nullptr};

bool takes_tree_sitter_path(const std::optional<std::string>& real_extension) {
    return real_extension &&
           text::is_one_of(*real_extension, {"ts", "tsx", "js", "jsx", "mjs", "cjs", "mts", "cts"}) &&
           use_tree_sitter_parser();
}

}  // namespace

void register_tree_sitter_analyser(TreeSitterAnalyser analyser) { registered_tree_sitter_analyser.store(analyser); }

snapshot::FileAnalysis analyse_js_family_file(AnalyserInput input) {
    if (takes_tree_sitter_path(input.facts.real_extension)) {
        // The pointer is loaded once, so the one tested is the one called. record_path is moved
        // only on the branch that returns, leaving it intact for the fallback below.
        if (TreeSitterAnalyser tree_sitter = registered_tree_sitter_analyser.load()) {
            return tree_sitter(input.text, input.canonical.native(), std::move(input.record_path));
        }
    }
    const FileAnalysisContext& context = input.context;
    return analyze_js_file(input.text, input.canonical.native(), context.root, context.resolver, context.js_aliases,
                           std::move(input.record_path), context.js_settings, &input.warnings);
}

}  // namespace corv::analyzer
