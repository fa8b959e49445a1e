// The findings payload as pretty JSON (two-space indentation, one member per
// line), the way `corv findings` prints it and findings.json stores it.
#pragma once

#include <string>

#include "common/error/result.h"
#include "findings/findings_payload/findings_report.h"

namespace corv::analyzer::findings {

Result<std::string> findings_to_json(const FindingsReport& report);
// The summary object alone (`corv findings --summary`).
Result<std::string> findings_summary_to_json(const FindingsSummary& summary);

}  // namespace corv::analyzer::findings
