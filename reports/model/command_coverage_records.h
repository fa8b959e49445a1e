// The report's Tauri command coverage: the three lists of command gaps and
// the command bridges that join a command's frontend calls with its backend
// handler. The report's bridge is its own record, not the snapshot's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "findings/command_gaps/command_gap.h"
#include "findings/report_rules.h"

namespace corv::reports {

// A source place: [file, line].
using LocationPair = std::pair<std::string, std::uint64_t>;
// A backend handler: [file, line, implementing function].
using HandlerTriple = std::tuple<std::string, std::uint64_t, std::string>;

// In decreasing certainty; the finders' own scale.
using analyzer::findings::GapConfidence;

// The finders' own records of a gap and its string evidence.
using analyzer::findings::CommandGap;
using analyzer::findings::StringLiteralMatch;

struct CommandBridge {
    static constexpr std::string_view record_name = "CommandBridge";
    std::string name;
    std::vector<LocationPair> fe_locations;
    std::optional<HandlerTriple> be_location;  // absent when no handler was found
    std::string status;                        // free text; the analysis writes four words
    std::string language;
    std::string comm_type;
    std::vector<std::string> emits_events;
    bool operator==(const CommandBridge&) const = default;
};
template <class V>
void describe(V& v, CommandBridge& r) {
    v("name", r.name, rules::required);
    v("fe_locations", r.fe_locations, rules::defaulted);
    v("be_location", r.be_location, rules::nullable);
    v("status", r.status, rules::required);
    v("language", r.language, rules::defaulted);
    v("comm_type", r.comm_type, rules::defaulted);
    v("emits_events", r.emits_events, rules::defaulted);
}

}  // namespace corv::reports
