/*
 * Turns the agent report into pretty JSON, either as one string or piece by piece through a sink
 * the caller supplies.
 */
#include "artifacts/agent_report/agent_json.h"

#include "snapshot/json_writer.h"

namespace corv::analyzer {

Result<std::string> for_ai_report_to_json(const ForAiReport& report) { return snapshot::to_pretty_json(report); }

Result<void> write_for_ai_report_json(const ForAiReport& report, const json::PieceSink& sink) {
    return json::write_pretty_pieces(sink, [&](json::Writer& out) { return snapshot::write_json(report, out); });
}

}  // namespace corv::analyzer
