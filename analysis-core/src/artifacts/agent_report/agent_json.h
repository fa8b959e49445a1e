// The agent report as `agent.json`: pretty JSON (two-space indentation, one
// member per line, no line break after the closing brace), members in the
// records' order, optional members left out when absent.
#pragma once

#include <string>

#include "artifacts/agent_report/for_ai_report.h"
#include "common/error/result.h"

namespace corv::analyzer {

Result<std::string> for_ai_report_to_json(const ForAiReport& report);

}  // namespace corv::analyzer
