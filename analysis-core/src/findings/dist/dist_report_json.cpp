/*
 * Hands the report to the shared pretty JSON writer and returns its result unchanged.
 */
#include "findings/dist/dist_report_json.h"

#include "snapshot/json_writer.h"

namespace corv::analyzer::dist {

Result<std::string> dist_report_to_json(const reports::DistReport& report) {
    return snapshot::to_pretty_json(report);
}

}  // namespace corv::analyzer::dist
