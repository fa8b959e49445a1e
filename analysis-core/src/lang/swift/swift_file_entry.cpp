/*
 * Adapts the Swift analyser to the registry's input type, moving the path out of its own `input`.
 */
#include "lang/swift/swift_file_entry.h"

#include <utility>

#include "lang/swift/analyze_swift_file.h"

namespace corv::lang::swift {

snapshot::FileAnalysis analyse_swift_entry(analyzer::AnalyserInput input) {
    return analyze_swift_file(input.text, std::move(input.record_path));
}

}  // namespace corv::lang::swift
