#include "findings/findings_payload/findings_json.h"

#include <optional>
#include <string>
#include <string_view>

#include "common/json/parallel_array.h"
#include "snapshot/json_writer.h"

namespace corv::analyzer::findings {

namespace {

// The report's members as the record writer writes them, except that its
// lists go to the parallel array writer (which renders a long one on several
// threads); the bytes are the same.
struct ReportMemberWriter {
    snapshot::detail::MemberWriter members;

    template <class M>
    void operator()(std::string_view name, M& member, snapshot::Rules rules) {
        if constexpr (snapshot::is_vector_v<M>) {
            if (members.failure || snapshot::is_omitted(member, rules)) return;
            members.out.key(snapshot::written_key(name, rules));
            Result<void> written = json::write_array_in_parallel(
                members.out, member.size(),
                [&](json::Writer& out, std::size_t index) { return snapshot::write_json(member[index], out); });
            if (!written) members.failure = written.take_error();
            return;
        }
        members(name, member, rules);
    }
};

}  // namespace

Result<std::string> findings_to_json(const FindingsReport& report) {
    std::string text;
    json::Writer out(text, json::Style::pretty);
    std::optional<Error> failure;
    ReportMemberWriter members{{out, failure}};
    out.begin_object();
    // The writer only reads; describe takes the record mutable for the reader.
    describe(members, const_cast<FindingsReport&>(report));
    out.end_object();
    if (failure) return std::move(*failure);
    return text;
}

Result<std::string> findings_summary_to_json(const FindingsSummary& summary) {
    return snapshot::to_pretty_json(summary);
}

}  // namespace corv::analyzer::findings
