#include "findings/findings_payload/findings_json.h"

#include <optional>
#include <string>
#include <string_view>

#include "common/json/parallel_array.h"
#include "common/json/piece_sink.h"
#include "findings/listed_entries.h"
#include "snapshot/json_writer.h"

namespace corv::analyzer::findings {

namespace {

// Whether a list is written whole (the command's answer) or cut to the
// entries an artifact lists (findings.json; its summary keeps the counts).
enum class Length { whole, listed };

// A list written by the parallel array writer (which renders a long one on
// several threads): the bytes of the record writer's.
Result<void> write_list(json::Writer& out, const auto& list, Length length) {
    const std::size_t count = length == Length::whole ? list.size() : std::min(list.size(), kListedArtifactEntries);
    return json::write_array_in_parallel(
        out, count, [&](json::Writer& element, std::size_t index) { return snapshot::write_json(list[index], element); });
}

// The report's members as the record writer writes them, except that its
// lists go to `write_list`, and a list whose text is known is placed as it is.
struct ReportMemberWriter {
    snapshot::detail::MemberWriter members;
    const void* known_list = nullptr;
    std::string_view known_text;
    Length length = Length::whole;

    template <class M>
    void operator()(std::string_view name, M& member, snapshot::Rules rules) {
        if constexpr (snapshot::is_vector_v<M>) {
            if (members.failure || snapshot::is_omitted(member, rules)) return;
            members.out.key(snapshot::written_key(name, rules));
            if (&member == known_list) {
                // The rest of the payload is short beside it.
                members.out.expect(known_text.size() + known_text.size() / 8);
                members.out.raw_value(known_text);
                return;
            }
            if (Result<void> written = write_list(members.out, member, length); !written) {
                members.failure = written.take_error();
            }
            return;
        }
        members(name, member, rules);
    }
};

// The depth of the payload's members.
constexpr std::size_t kMemberDepth = 1;

// What is held of the payload before it goes to a sink: the known dead
// parrots, far longer, go to it from where they lie.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

Result<void> write_payload(json::Writer& out, const FindingsReport& report, const std::string* dead_parrots_text,
                           Length length) {
    std::optional<Error> failure;
    ReportMemberWriter members{{out, failure}, nullptr, {}, length};
    if (dead_parrots_text) {
        members.known_list = &report.dead_parrots;
        members.known_text = *dead_parrots_text;
    }
    out.begin_object();
    // The writer only reads; describe takes the record mutable for the reader.
    describe(members, const_cast<FindingsReport&>(report));
    out.end_object();
    if (failure) return std::move(*failure);
    return success();
}

}  // namespace

Result<std::string> findings_to_json(const FindingsReport& report) {
    std::string text;
    json::Writer out(text, json::Style::pretty);
    if (Result<void> written = write_payload(out, report, nullptr, Length::whole); !written) {
        return written.take_error();
    }
    return text;
}

Result<void> write_findings_json(const FindingsReport& report, const std::string* dead_parrots_text,
                                 const json::PieceSink& sink) {
    std::optional<Error> sink_failure;
    std::string text;
    json::Writer out(text, json::Style::pretty, json::spill_to(sink, sink_failure), kPieceBytes,
                     json::spill_through_to(sink, sink_failure));
    if (Result<void> written = write_payload(out, report, dead_parrots_text, Length::listed); !written) return written;
    if (sink_failure) return std::move(*sink_failure);
    if (text.empty()) return success();
    return sink(text);
}

Result<std::string> dead_parrots_json(const std::vector<DeadExport>& dead_parrots) {
    std::string text;
    json::Writer out = json::Writer::nested_value(text, json::Style::pretty, kMemberDepth);
    if (Result<void> written = write_list(out, dead_parrots, Length::listed); !written) return written.take_error();
    return text;
}

Result<std::string> findings_summary_to_json(const FindingsSummary& summary) {
    return snapshot::to_pretty_json(summary);
}

}  // namespace corv::analyzer::findings
