// The `cycles` command's reports of classified cycles: the default layout
// grouped by effect on compilation with a risk summary, the older layout
// grouped by kind with every chain, and the JSON documents.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "findings/cycles/cycle_classification.h"

namespace corv::analyzer::findings {

// Short note per kind ("blocks decoupling", "Rust pattern, OK", ...).
std::string_view pattern_note(CyclePattern pattern);
// "HardBidirectional", "ModuleSelfReference", ...
std::string_view pattern_variant_name(CyclePattern pattern);

nlohmann::json classifications_to_json(const std::vector<CycleClassification>& records);

// Default layout, or {"classifiedCycles": [...]} in JSON; `explain` adds
// each cycle's reason lines to the text.
std::string render_cycles_report(const std::vector<CycleClassification>& records, bool json, bool explain = false);
// The same with the counts per class of every cycle found, of which
// `records` are those listed.
std::string render_cycles_report(const std::vector<CycleClassification>& records, const CycleClassCounts& counts,
                                 bool json, bool explain);
// The numbered entries of one group of the default layout.
std::string render_cycle_group(const std::vector<const CycleClassification*>& records, bool explain);
// Older layout, or in JSON the older document {"circularImports": [[paths]]}.
std::string render_cycle_chains(const std::vector<CycleClassification>& records, bool json, bool explain = false);
// One "[i]" line per group whose cycles the search cap cut.
std::string render_capped_cycle_groups(const std::vector<CappedCycleGroup>& capped);

void print_cycles_report(const std::vector<CycleClassification>& records, bool json);
void print_cycle_chains(const std::vector<CycleClassification>& records, bool json);

}  // namespace corv::analyzer::findings
