#include "findings/dist/dist_report_json.h"

#include "snapshot/json_writer.h"

namespace corv::analyzer::dist {

Result<void> dist_report_to_json(const reports::DistReport& report, json::Writer& out) {
    return snapshot::write_json(report, out);
}

Result<std::string> dist_report_to_json(const reports::DistReport& report) {
    return snapshot::to_pretty_json(report);
}

}  // namespace corv::analyzer::dist
