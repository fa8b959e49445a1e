// The Rust row's analyser: hands a file to analyze_rust_file with the
// root's compiled settings. Resolution of the record's imports is the row's
// resolver's business (resolve_rust.h), not this one's.
#pragma once

#include "lang/registry.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::rust {

snapshot::FileAnalysis analyse_rust_entry(analyzer::AnalyserInput input);

}  // namespace corv::lang::rust
