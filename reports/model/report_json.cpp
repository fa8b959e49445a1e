#include "reports/model/report_json.h"

#include <atomic>
#include <functional>

#include "common/concurrency/indexed_tasks.h"
#include "common/json/tokenizer.h"
#include "common/json/writer.h"
#include "reports/model/read_back_copy.h"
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

std::optional<std::vector<ReportSection>> copy_report_sections_for_views(const std::vector<ReportSection>& sections) {
    // The list is the outermost container; the members of each section are
    // copied on the pool, each into its own place.
    std::vector<ReportSection> copied(sections.size());
    std::vector<std::function<bool()>> members;
    const auto later = [&](auto&& copy) {
        members.emplace_back(copy);
        return true;
    };
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (!read_back::copy_members(sections[i], copied[i], 1, later)) return std::nullopt;
    }
    std::atomic<bool> all_copied = true;
    concurrency::run_indexed_tasks(members.size(), 0, [&](std::size_t i) {
        if (members[i]()) return true;
        all_copied = false;
        return false;
    });
    if (!all_copied) return std::nullopt;
    return copied;
}

}  // namespace corv::reports
