/*
 * Forwards the text and moves the record path out of the by-value input.
 */
#include "lang/dart/dart_file_entry.h"

#include <utility>

#include "lang/dart/analyze_dart_file.h"

namespace corv::lang::dart {

snapshot::FileAnalysis analyse_dart_entry(analyzer::AnalyserInput input) {
    return analyze_dart_file(input.text, std::move(input.record_path));
}

}  // namespace corv::lang::dart
