#include "findings/findings_payload/findings_json.h"

#include "snapshot/json_writer.h"

namespace corv::analyzer::findings {

Result<std::string> findings_to_json(const FindingsReport& report) { return snapshot::to_pretty_json(report); }

Result<std::string> findings_summary_to_json(const FindingsSummary& summary) {
    return snapshot::to_pretty_json(summary);
}

}  // namespace corv::analyzer::findings
