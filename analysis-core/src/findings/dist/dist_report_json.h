// The bundle distribution report as JSON, through the records' one
// description: the same bytes for `corv dist --json`, its `--report` file,
// and, written by the same description where they nest it, the `dist`
// member of findings.json and agent.json.
#pragma once

#include <string>

#include "common/error/result.h"
#include "reports/model/dist_records.h"

namespace corv::analyzer::dist {

// The report as a whole pretty document, without a final line break.
Result<std::string> dist_report_to_json(const reports::DistReport& report);

}  // namespace corv::analyzer::dist
