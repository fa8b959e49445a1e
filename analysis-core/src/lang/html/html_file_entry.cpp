/*
 * Unpacks the analyser input into HtmlSettings and forwards it to analyze_html_file; the record
 * path is moved out, so nothing may read input.record_path after that call.
 */
#include "lang/html/html_file_entry.h"

#include <utility>

#include "lang/html/analyze_html_file.h"

namespace corv::lang::html {

snapshot::FileAnalysis analyse_html_entry(analyzer::AnalyserInput input) {
    const analyzer::FileAnalysisContext& context = input.context;
    const HtmlSettings settings{input.canonical.native(), context.root, context.resolver, context.js_aliases,
                                context.js_settings};
    return analyze_html_file(input.text, std::move(input.record_path), settings, &input.warnings);
}

}  // namespace corv::lang::html
