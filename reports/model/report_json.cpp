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

namespace {

namespace findings = analyzer::findings;

// Whether the crowd reads back from its text as it stands, but for its
// context type, which the reader skips. Checked a member at a time, so that
// no second copy of the crowd is made.
bool reads_back_as_it_stands(const findings::Crowd& crowd) {
    constexpr int kCrowdDepth = 3;                      // inside the list, its section and the crowd list
    constexpr int kMemberDepth = kCrowdDepth + 2;       // inside the crowd and its member list
    findings::Crowd head;
    const auto all_but_members = [](std::string_view name, auto&& copy) { return name == "members" || copy(); };
    if (!read_back::copy_members(crowd, head, kCrowdDepth, all_but_members) || head.pattern != crowd.pattern ||
        head.score != crowd.score || head.issues != crowd.issues || !read_back::room_for_container(kCrowdDepth + 1)) {
        return false;
    }
    for (const findings::CrowdMember& member : crowd.members) {
        findings::CrowdMember copied;
        if (!read_back::copy_value(member, copied, kMemberDepth, read_back::Width::usize) || copied != member) {
            return false;
        }
    }
    return true;
}

}  // namespace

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
    // copied on the pool, each into its own place, and each crowd is checked
    // there on its own.
    std::vector<ReportSection> copied(sections.size());
    std::vector<std::function<bool()>> members;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const auto later = [&](std::string_view name, auto&& copy) {
            if (name == "crowds") {
                for (const findings::Crowd& crowd : sections[i].crowds) {
                    members.emplace_back([&crowd] { return reads_back_as_it_stands(crowd); });
                }
            } else {
                members.emplace_back(copy);
            }
            return true;
        };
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
