#include "reports/model/report_json.h"

#include "common/json/tokenizer.h"
#include "common/json/writer.h"
#include "snapshot/json_writer.h"
#include "snapshot/reader/record_reader.h"

namespace corv::reports {

Result<std::string> serialize_report_sections(const std::vector<ReportSection>& sections) {
    std::string text;
    json::Writer out(text, json::Style::compact);
    if (auto written = snapshot::write_json(sections, out); !written) return written.take_error();
    return text;
}

Result<std::vector<ReportSection>> deserialize_report_sections_for_views(std::string_view text) {
    std::vector<ReportSection> sections;
    json::ReadError error;
    if (!snapshot::reading::read_document(text, sections, error, snapshot::reading::RecordForms::object_only)) {
        return Error::custom(ErrorKind::InvalidData, json::render_read_error(error));
    }
    return sections;
}

}  // namespace corv::reports
