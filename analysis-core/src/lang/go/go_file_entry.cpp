/*
 * Adapts the analyser input to analyze_go_file, moving the record path out of the by-value
 * argument.
 */
#include "lang/go/go_file_entry.h"

#include <utility>

#include "lang/go/analyze_go_file.h"

namespace corv::lang::go {

snapshot::FileAnalysis analyse_go_entry(analyzer::AnalyserInput input) {
    return analyze_go_file(input.text, std::move(input.record_path));
}

}  // namespace corv::lang::go
