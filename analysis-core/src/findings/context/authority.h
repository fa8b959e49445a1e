// The provenance label every context-pack entry carries, strongest first;
// the pack's snapshot-health state. Wire names are the JSON and index keys,
// display names what Markdown prints.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "snapshot/describe.h"
#include "snapshot/record_support.h"

namespace corv::analyzer::findings {

enum class Authority {
    RepoVerified,
    CorvaneDerived,
    SorrelOperator,
    SorrelAgent,
    SorrelFailure,
    SemanticGuess,
    StaleOrUnknown,
};
inline constexpr std::array<std::string_view, 7> authority_wire_names{
    "repo_verified", "corvane_derived", "sorrel_operator", "sorrel_agent",
    "sorrel_failure", "semantic_guess",  "stale_or_unknown"};
inline constexpr std::array<std::string_view, 7> authority_display_names{
    "RepoVerified", "CorvaneDerived", "SorrelOperator", "SorrelAgent",
    "SorrelFailure", "SemanticGuess",  "StaleOrUnknown"};
constexpr const std::array<std::string_view, 7>& enum_names(Authority) { return authority_wire_names; }
constexpr std::string_view display_name(Authority authority) {
    return authority_display_names[static_cast<std::size_t>(authority)];
}
// The stronger of two labels (the lower one).
constexpr Authority stronger(Authority a, Authority b) { return a < b ? a : b; }

namespace snapshot_health {
using Clean = snapshot::UnitVariant<"Clean">;
using DirtyWorktree = snapshot::UnitVariant<"DirtyWorktree">;
using StaleSnapshot = snapshot::UnitVariant<"StaleSnapshot">;
using MissingSnapshot = snapshot::UnitVariant<"MissingSnapshot">;
// A scoped pack; the text is the scope's fingerprint.
struct Scoped {
    static constexpr std::string_view variant_name = "Scoped";
    static constexpr snapshot::VariantShape shape = snapshot::VariantShape::newtype;
    std::string value;
    bool operator==(const Scoped&) const = default;
};
using Unknown = snapshot::UnitVariant<"Unknown">;
}  // namespace snapshot_health
using SnapshotHealth = std::variant<snapshot_health::Clean, snapshot_health::DirtyWorktree,
                                    snapshot_health::StaleSnapshot, snapshot_health::MissingSnapshot,
                                    snapshot_health::Scoped, snapshot_health::Unknown>;

// "Clean", ..., or Scoped("<text>") with the text quoted and escaped.
std::string display_name(const SnapshotHealth& health);

}  // namespace corv::analyzer::findings
