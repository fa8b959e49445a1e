// The agent report as `agent.json`: pretty JSON (two-space indentation, one
// member per line, no line break after the closing brace), members in the
// records' order, optional members left out when absent.
#pragma once

#include <string>

#include "artifacts/agent_report/for_ai_report.h"
#include "common/error/result.h"
#include "common/json/piece_sink.h"

namespace corv::analyzer {

Result<std::string> for_ai_report_to_json(const ForAiReport& report);
// The same text handed to `sink` a piece at a time.
Result<void> write_for_ai_report_json(const ForAiReport& report, const json::PieceSink& sink);

}  // namespace corv::analyzer
