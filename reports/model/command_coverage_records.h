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

struct StringLiteralMatch {
    static constexpr std::string_view record_name = "StringLiteralMatch";
    std::string file;
    std::uint64_t line = 0;
    std::string context;
    bool operator==(const StringLiteralMatch&) const = default;
};
template <class V>
void describe(V& v, StringLiteralMatch& r) {
    v("file", r.file, rules::required);
    v("line", r.line, rules::required);
    v("context", r.context, rules::required);
}

struct CommandGap {
    static constexpr std::string_view record_name = "CommandGap";
    std::string name;
    std::optional<std::string> implementation_name;
    std::vector<LocationPair> locations;
    std::optional<GapConfidence> confidence;  // given for unused handlers
    std::vector<StringLiteralMatch> string_literal_matches;
    bool operator==(const CommandGap&) const = default;
};
template <class V>
void describe(V& v, CommandGap& r) {
    v("name", r.name, rules::required);
    v("implementation_name", r.implementation_name, rules::nullable);
    v("locations", r.locations, rules::required);
    v("confidence", r.confidence, rules::omitted_when_absent);
    v("string_literal_matches", r.string_literal_matches, rules::omitted_when_empty);
}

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
