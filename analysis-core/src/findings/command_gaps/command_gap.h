// A Tauri command gap: frontend calls of a command no handler answers
// (missing handler), or a handler no call reaches (unused handler), with the
// string evidence that an unused handler may be invoked dynamically.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/report_rules.h"
#include "snapshot/bridges.h"

namespace corv::analyzer::findings {

// How sure a gap is; missing-handler gaps carry none.
enum class GapConfidence { Certain, High, Smell };
inline constexpr std::array<std::string_view, 3> gap_confidence_names{"Certain", "High", "Smell"};
constexpr const std::array<std::string_view, 3>& enum_names(GapConfidence) { return gap_confidence_names; }

// Text that mentions an unused handler's name.
struct StringLiteralMatch {
    static constexpr std::string_view record_name = "StringLiteralMatch";
    std::string file{};
    std::uint64_t line = 0;  // 0 when not known
    std::string context{};   // "export/const", "const NAME = 'value'" or "string \"text\""
    bool operator==(const StringLiteralMatch&) const = default;
};
template <class V>
void describe(V& v, StringLiteralMatch& r) {
    v("file", r.file, reports::rules::required);
    v("line", r.line, reports::rules::required);
    v("context", r.context, reports::rules::required);
}

struct CommandGap {
    static constexpr std::string_view record_name = "CommandGap";
    std::string name{};
    std::optional<std::string> implementation_name{};
    std::vector<snapshot::LocationPair> locations{};
    std::optional<GapConfidence> confidence{};  // given for unused handlers
    std::vector<StringLiteralMatch> string_literal_matches{};
    bool operator==(const CommandGap&) const = default;
};
template <class V>
void describe(V& v, CommandGap& r) {
    v("name", r.name, reports::rules::required);
    v("implementation_name", r.implementation_name, reports::rules::nullable);
    v("locations", r.locations, reports::rules::required);
    v("confidence", r.confidence, reports::rules::omitted_when_absent);
    v("string_literal_matches", r.string_literal_matches, reports::rules::omitted_when_empty);
}

}  // namespace corv::analyzer::findings
