#include "findings/findings_payload/findings_json.h"

#include "common/json/writer.h"
#include "snapshot/json_writer.h"

namespace corv::analyzer::findings {

namespace {

template <class R>
Result<std::string> pretty(const R& record) {
    std::string text;
    json::Writer out(text, json::Style::pretty);
    if (Result<void> written = snapshot::write_json(record, out); !written) return written.take_error();
    return text;
}

}  // namespace

Result<std::string> findings_to_json(const FindingsReport& report) { return pretty(report); }

Result<std::string> findings_summary_to_json(const FindingsSummary& summary) { return pretty(summary); }

}  // namespace corv::analyzer::findings
