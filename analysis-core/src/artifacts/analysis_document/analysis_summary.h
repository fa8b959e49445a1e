// The console summary of one root's analysis: counts, the top duplicate
// exports, re-export cascades, dynamic imports and Tauri command coverage,
// ending with a hint about --json. Returned as text; the caller prints it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "artifacts/analysis_document/analysis_document.h"

namespace corv::analyzer {

// `root_index` 0 is the run's first root; later roots start with an empty
// line. Repository text is made visible for the terminal.
std::string render_analysis_summary(std::size_t root_index, const AnalysisDocument& document,
                                    std::uint64_t analyze_limit);

}  // namespace corv::analyzer
