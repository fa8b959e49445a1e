// Short observations about one analysed root for agents and the report:
// likely cross-language binding pairs, huge files, many duplicate exports,
// many re-export cascades, and frontend commands the backend lacks.
#pragma once

#include <cstdint>
#include <vector>

#include "reports/model/advice_records.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer {

// At most one insight per rule, in rule order. The three counts are the
// caller's: ranked duplicate-export groups, re-export cascades and missing
// Tauri handlers.
std::vector<reports::AiInsight> build_ai_insights(const std::vector<snapshot::FileAnalysis>& files,
                                                  std::uint64_t duplicate_groups, std::uint64_t reexport_cascades,
                                                  std::uint64_t missing_handlers);

}  // namespace corv::analyzer
