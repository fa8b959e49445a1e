#include "artifacts/agent_report/agent_json.h"

#include "snapshot/json_writer.h"

namespace corv::analyzer {

Result<std::string> for_ai_report_to_json(const ForAiReport& report) { return snapshot::to_pretty_json(report); }

}  // namespace corv::analyzer
