// Small helpers the classic analysis and for-AI modes share: the analysis
// document settings, the git facts of the current directory, the error of a
// failed JSON write and the one-line summaries of command gaps.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "artifacts/analysis_document/analysis_inputs.h"
#include "cli/options.h"
#include "common/error/result.h"
#include "findings/command_gaps/command_gap.h"
#include "snapshot/git_facts.h"

namespace corv::cli {

// The schema the classic modes' analysis documents name.
inline constexpr std::string_view kAnalysisSchemaName = "corvane-json";
inline constexpr std::string_view kAnalysisSchemaVersion = "0.11.0";

// The analysis document settings the command line gives: the limits, the
// section switches and the roots whose ignore files hold dead-ok globs.
analyzer::AnalysisOptions document_limits(const CliOptions& options);

// The facts of the empty path when the current directory cannot be read.
snapshot::GitInfo git_info_for_current_dir();

// "failed to write JSON to <path>: <cause>".
Error json_write_error(const std::string& path, const Error& cause);

// The first `limit` gaps: the name, then " (<file>:<line>)" of its first
// location when it has one.
std::vector<std::string> summarize_command_gaps(const std::vector<analyzer::findings::CommandGap>& gaps,
                                                std::size_t limit);

}  // namespace corv::cli
