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

#include "snapshot/bridges.h"

namespace corv::analyzer::findings {

// How sure a gap is; missing-handler gaps carry none.
enum class GapConfidence { Certain, High, Smell };
inline constexpr std::array<std::string_view, 3> gap_confidence_names{"Certain", "High", "Smell"};
constexpr const std::array<std::string_view, 3>& enum_names(GapConfidence) { return gap_confidence_names; }

// Text that mentions an unused handler's name.
struct StringLiteralMatch {
    std::string file{};
    std::uint64_t line = 0;  // 0 when not known
    std::string context{};   // "export/const", "const NAME = 'value'" or "string \"text\""
    bool operator==(const StringLiteralMatch&) const = default;
};

struct CommandGap {
    std::string name{};
    std::optional<std::string> implementation_name{};
    std::vector<snapshot::LocationPair> locations{};
    std::optional<GapConfidence> confidence{};
    std::vector<StringLiteralMatch> string_literal_matches{};
    bool operator==(const CommandGap&) const = default;
};

}  // namespace corv::analyzer::findings
