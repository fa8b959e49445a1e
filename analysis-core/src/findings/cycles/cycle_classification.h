// What kind of import cycle one cycle is (a two-way reference, a Rust
// parent module and its child, conditional compilation, a shared utility,
// a wildcard re-export), how it affects compilation, how risky it is, what
// to do about it, and whether it lies wholly in test code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "findings/cycles/cycles.h"
#include "findings/report_rules.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

enum class CyclePattern {
    HardBidirectional,
    ModuleSelfReference,
    TraitBased,
    CfgGated,
    FanPattern,
    WildcardImport,
    Unknown,
};
// JSON values, in variant order.
inline constexpr std::array<std::string_view, 7> cycle_pattern_keys = {
    "hard_bidirectional", "module_self_reference", "trait_based", "cfg_gated",
    "fan_pattern",        "wildcard_import",       "unknown"};

enum class Compilability { Breaking, Structural, DiamondDependency };
inline constexpr std::array<std::string_view, 3> compilability_keys = {"breaking", "structural",
                                                                       "diamond_dependency"};

std::string_view cycle_pattern_key(CyclePattern pattern);
std::string_view compilability_key(Compilability compilability);

struct CycleClassification {
    std::vector<std::string> nodes;  // the cycle's paths in chain order
    CyclePattern classification = CyclePattern::Unknown;
    Compilability compilability = Compilability::Structural;
    bool has_wildcard = false;
    bool is_cfg_gated = false;
    bool fixture = false;  // every file is test code
    std::string pattern;   // display name of the kind
    std::string risk;      // "none", "low", "medium", or "high" for a breaking cycle
    std::optional<std::string> suggestion;
    // Why the kind and the compilability were chosen (shown on request;
    // not part of the JSON form).
    std::vector<std::string> reasons;
};

// The strict cycles per class: every output that counts cycles shows these.
struct CycleClassCounts {
    static constexpr std::string_view record_name = "CycleClassCounts";
    std::uint64_t breaking = 0;
    std::uint64_t structural = 0;
    std::uint64_t diamond = 0;
    bool search_capped = false;  // some group holds more cycles than the search counts
    std::uint64_t total() const { return breaking + structural + diamond; }
    bool operator==(const CycleClassCounts&) const = default;
};
template <class V>
void describe(V& v, CycleClassCounts& r) {
    v("breaking", r.breaking, reports::rules::required);
    v("structural", r.structural, reports::rules::required);
    v("diamond", r.diamond, reports::rules::required);
    v("search_capped", r.search_capped, reports::rules::defaulted);
}

void count_cycle_class(CycleClassCounts& counts, Compilability compilability);
CycleClassCounts count_cycle_classes(const std::vector<CycleClassification>& records);
// The class of each record, in order.
std::vector<Compilability> classes_of(const std::vector<CycleClassification>& records);

struct ClassifiedCycles {
    std::vector<CycleClassification> strict;  // at most ten per group
    std::vector<CycleClassification> lazy;
    std::vector<CappedCycleGroup> capped;  // among the strict cycles' groups
    CycleClassCounts counts;               // of the strict cycles, listed or not
};

// Finds the cycles and classifies each against the complete edge list.
ClassifiedCycles find_classified_cycles(const std::vector<snapshot::GraphEdge>& edges);
// Classifies the cycles found in `edges`, each against the complete list.
ClassifiedCycles classify_cycles(ImportCycles cycles, const std::vector<snapshot::GraphEdge>& edges);
// The same with the numbering of `edges`' ends made by the caller.
ClassifiedCycles classify_cycles(ImportCycles cycles, const std::vector<snapshot::GraphEdge>& edges,
                                 const EdgeEndNumbers& numbered);
CycleClassification classify_cycle_pattern(Cycle cycle, const std::vector<snapshot::GraphEdge>& edges);

// The record as a JSON object (members in byte order of their names).
nlohmann::json serialize_cycle_classification(const CycleClassification& record);

// Edges of any label between two files of the cycle, in edge order.
std::vector<const snapshot::GraphEdge*> internal_cycle_edges(const std::vector<std::string>& nodes,
                                                             const std::vector<snapshot::GraphEdge>& edges);
bool cycle_is_cfg_gated(const std::vector<std::string>& nodes, const std::vector<snapshot::GraphEdge>& edges);
bool cycle_has_wildcard(const std::vector<std::string>& nodes, const std::vector<snapshot::GraphEdge>& edges);
// Whether `b` belongs to the Rust module that `a` declares.
bool is_rust_mod_child(std::string_view a, std::string_view b);

}  // namespace corv::analyzer::findings
