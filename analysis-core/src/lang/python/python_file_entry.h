// The Python row's entries: the analyser, handed the root's source roots
// and standard-library set, and the resolution of a record's imports and
// re-exports, which fresh and reused records both go through; for a reused
// record, whether it is analysed again and the refresh of its package flags.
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

// Whether a reused record holds names read from another file: a package
// initialiser's `from m import *` re-exports the names of m's `__all__`.
bool reads_star_target(const snapshot::FileAnalysis& reused, const std::filesystem::path& file,
                       const analyzer::FileAnalysisContext& context);

// A reused record's package flags (typed, namespace) follow the files
// around it, as a fresh analysis's do: a py.typed or an __init__.py added
// or removed above it changes them without changing the file itself.
analyzer::Refresh refresh_package_flags(snapshot::FileAnalysis& reused, const std::filesystem::path& file,
                                        const analyzer::FileAnalysisContext& context);

}  // namespace corv::lang::python
