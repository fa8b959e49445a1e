/*
 * Adapts the registry's generic analyser input to the Rust analysis, giving up its record path by
 * move.
 */
#include "lang/rust/rust_file_entry.h"

#include <utility>

#include "lang/rust/analyze_rust_file.h"

namespace corv::lang::rust {

snapshot::FileAnalysis analyse_rust_entry(analyzer::AnalyserInput input) {
    return analyze_rust_file(input.text, std::move(input.record_path), input.context.rust);
}

}  // namespace corv::lang::rust
