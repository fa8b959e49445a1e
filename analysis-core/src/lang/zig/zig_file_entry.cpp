/*
 * Adapts the registry's input to the Zig analyser, moving the record path out of the by-value
 * input.
 */
#include "lang/zig/zig_file_entry.h"

#include <utility>

#include "lang/zig/analyze_zig_file.h"

namespace corv::lang::zig {

snapshot::FileAnalysis analyse_zig_entry(analyzer::AnalyserInput input) {
    return analyze_zig_file(input.text, std::move(input.record_path));
}

}  // namespace corv::lang::zig
