// The findings payload as pretty JSON (two-space indentation, one member per
// line), the way `corv findings` prints it and findings.json stores it;
// findings.json lists the first entries of each list (findings/listed_entries.h),
// its summary the whole counts.
#pragma once

#include <string>
#include <vector>

#include "common/error/result.h"
#include "common/json/piece_sink.h"
#include "findings/findings_payload/findings_report.h"

namespace corv::analyzer::findings {

Result<std::string> findings_to_json(const FindingsReport& report);
// findings.json's text handed to `sink` a piece at a time. `dead_parrots_text`,
// when given, is `dead_parrots_json` of the report's dead parrots, placed as it
// lies, without a copy.
Result<void> write_findings_json(const FindingsReport& report, const std::string* dead_parrots_text,
                                 const json::PieceSink& sink);
// The value of findings.json's "dead_parrots": the longest member, made while
// the report's other parts are still found.
Result<std::string> dead_parrots_json(const std::vector<DeadExport>& dead_parrots);
// The summary object alone (`corv findings --summary`).
Result<std::string> findings_summary_to_json(const FindingsSummary& summary);

}  // namespace corv::analyzer::findings
