/*
 * Forwards the text and moves the record path out of the by-value input.
 */
#include "lang/css/css_file_entry.h"

#include <utility>

#include "lang/css/analyze_css_file.h"

namespace corv::lang::css {

snapshot::FileAnalysis analyse_css_entry(analyzer::AnalyserInput input) {
    return analyze_css_file(input.text, std::move(input.record_path));
}

}  // namespace corv::lang::css
