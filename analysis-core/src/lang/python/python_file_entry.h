// The Python row's entries: the analyser, handed the root's source roots
// and standard-library set, and the resolution of a record's imports and
// re-exports, which fresh and reused records both go through. Whether a
// reused record is analysed again is holds_star_import (helpers.h).
#pragma once

#include <filesystem>

#include "lang/file_analysis_context.h"
#include "lang/registry.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::python {

snapshot::FileAnalysis analyse_python_entry(analyzer::AnalyserInput input);

// Every import without a target gets resolve_python_import's path and
// resolution kind; every re-export without one, its path.
void resolve_python_record(snapshot::FileAnalysis& record, const std::filesystem::path& canonical,
                           const analyzer::FileAnalysisContext& context);

}  // namespace corv::lang::python
