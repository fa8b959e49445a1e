/*
 * Takes the input by value, so the record path can be moved onward without another copy.
 */
#include "lang/make/make_file_entry.h"

#include <utility>

#include "lang/make/analyze_makefile.h"

namespace corv::lang::make {

snapshot::FileAnalysis analyse_make_entry(analyzer::AnalyserInput input) {
    return analyze_makefile(input.text, std::move(input.record_path));
}

}  // namespace corv::lang::make
