/*
 * Builds each report as one string; two thin print functions at the end hand that string to
 * stdout. For text, pointers to the caller's records are sorted into groups, by compilability in
 * render_cycles_report and by kind in render_cycle_chains, and then formatted group by group. A
 * JSON request leaves both functions before any grouping. Enum values index the tables and the
 * group array directly, so the order of the enumerators and of the entries must agree. No state is
 * kept between calls.
 */
#include "findings/cycles/cycle_report.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

#include "common/json/value_writer.h"
#include "findings/cycles/cycles_printer.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::analyzer::findings {

namespace {

// Indexed by the value of CyclePattern. The size is fixed at seven, so a new kind needs an entry
// here, in kVariantNames and in the two functions below that choose by kind.
constexpr std::array<std::string_view, 7> kPatternNotes = {
    "blocks decoupling",       "Rust pattern, OK",  "architectural, OK", "conditional, low impact",
    "not true cycle",          "implicit coupling", "needs review"};

// Its size also drives the loop over kinds in render_cycle_chains: a kind without an entry here
// would form no group there, though its cycles would still count in the total.
constexpr std::array<std::string_view, 7> kVariantNames = {"HardBidirectional", "ModuleSelfReference", "TraitBased",
                                                           "CfgGated",          "FanPattern",          "WildcardImport",
                                                           "Unknown"};

// Older layout: groups with higher priority come first.
int legacy_priority(CyclePattern pattern) {
    switch (pattern) {
        case CyclePattern::HardBidirectional: return 3;
        case CyclePattern::WildcardImport:
        case CyclePattern::Unknown: return 2;
        case CyclePattern::CfgGated: return 1;
        // Kinds not named above share the lowest rank: ModuleSelfReference, TraitBased and
        // FanPattern.
        default: return 0;
    }
}

// Names the same kinds that legacy_priority ranks 2 or higher, so the actionable groups come
// before the informational ones in the older layout. A change to one function should be matched in
// the other.
bool is_actionable(CyclePattern pattern) {
    return pattern == CyclePattern::HardBidirectional || pattern == CyclePattern::WildcardImport ||
           pattern == CyclePattern::Unknown;
}

// Cuts after the last separator of either style, so "src/a.ts" and "src\a.ts" both give "a.ts". A
// path without a separator comes back whole.
std::string short_name(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string chain_summary(const std::vector<std::string>& nodes) {
    const std::size_t n = nodes.size();
    if (n == 0) return "(empty)";
    if (n == 1) return short_name(nodes[0]);
    if (n == 2) return short_name(nodes[0]) + " ↔ " + short_name(nodes[1]);
    if (n <= 5) {
        std::string text;
        for (const std::string& path : nodes) {
            if (!text.empty()) text += " → ";
            text += short_name(path);
        }
        return text;
    }
    // Only the two ends are named, and the number counts the files between them: a chain of 7 from
    // a.ts to g.ts reads "a.ts → ... (5 files) → g.ts".
    return fmt::format("{} → ... ({} files) → {}", short_name(nodes.front()), n - 2, short_name(nodes.back()));
}

// Copies the paths alone, in record order, because the older JSON document carries no
// classification.
std::vector<findings::Cycle> chains_of(const std::vector<CycleClassification>& records) {
    std::vector<findings::Cycle> chains;
    chains.reserve(records.size());
    for (const CycleClassification& record : records) chains.push_back(record.nodes);
    return chains;
}

std::string reason_lines(const CycleClassification& record, std::string_view indent) {
    std::string out;
    for (const std::string& reason : record.reasons) out += fmt::format("{}Why: {}\n", indent, output::visible(reason));
    return out;
}

}  // namespace

std::string_view pattern_note(CyclePattern pattern) { return kPatternNotes[static_cast<std::size_t>(pattern)]; }

std::string_view pattern_variant_name(CyclePattern pattern) {
    return kVariantNames[static_cast<std::size_t>(pattern)];
}

nlohmann::json classifications_to_json(const std::vector<CycleClassification>& records) {
    // Starts as an explicit array so that no records give [] and not null, which is what a
    // default-constructed value would serialize to.
    nlohmann::json array = nlohmann::json::array();
    for (const CycleClassification& record : records) array.push_back(serialize_cycle_classification(record));
    return array;
}

std::string render_cycle_group(const std::vector<const CycleClassification*>& records, bool explain) {
    std::string out;
    // Numbering starts at 1 on each call, so every section of the default layout counts its own
    // entries.
    std::size_t number = 0;
    for (const CycleClassification* record : records) {
        const std::size_t n = record->nodes.size();
        out += fmt::format("   #{} {} ({} files)\n", ++number, output::visible(chain_summary(record->nodes)), n);
        out += fmt::format("      Pattern: {}\n", record->pattern);
        out += fmt::format("      Risk: {} ({})\n", record->risk, pattern_note(record->classification));
        if (record->suggestion) out += fmt::format("      Suggestion: {}\n", output::visible(*record->suggestion));
        // Short names alone cannot tell same-named files apart.
        if (n <= 10) {
            std::string chain;
            for (const std::string& path : record->nodes) {
                if (!chain.empty()) chain += " -> ";
                chain += path;
            }
            out += fmt::format("      Chain: {}\n", output::visible(chain));
        }
        if (explain) out += reason_lines(*record, "      ");
        out += "\n";
    }
    return out;
}

// Takes the counts from `records` themselves, which fits when the list holds every cycle found.
std::string render_cycles_report(const std::vector<CycleClassification>& records, bool json, bool explain) {
    return render_cycles_report(records, count_cycle_classes(records), json, explain);
}

std::string render_cycles_report(const std::vector<CycleClassification>& records, const CycleClassCounts& counts,
                                 bool json, bool explain) {
    // The JSON form uses neither `counts` nor `explain`; it holds the listed records alone.
    if (json) {
        nlohmann::json document = nlohmann::json::object();
        document["classifiedCycles"] = classifications_to_json(records);
        return json::value_to_text(document) + "\n";
    }
    if (records.empty()) return "No circular imports detected. [OK]\n";
    // Slots follow the values of Compilability: 0 breaking, 1 structural, 2 diamond. The pointers
    // refer to elements of `records`, which stays unchanged while they are in use.
    std::array<std::vector<const CycleClassification*>, 3> groups;
    for (const CycleClassification& record : records) {
        groups[static_cast<std::size_t>(record.compilability)].push_back(&record);
    }
    const std::uint64_t breaking = counts.breaking;
    const std::uint64_t structural = counts.structural;
    const std::uint64_t diamond = counts.diamond;
    std::string out = "\nCircular Import Analysis\n\n";
    // Appends straight to `out`, so the order of the calls below is the order on screen. The
    // header's number comes from `counts` and the body from `records`: with 40 structural cycles
    // found and 10 passed in, the header says 40 above 10 entries.
    const auto section = [&](std::string_view header, const std::vector<const CycleClassification*>& group) {
        out += header;
        out += group.empty() ? "   (none)\n\n" : render_cycle_group(group, explain);
    };
    section(fmt::format("{} Bidirectional ({}) - {}\n", "[HIGH]", breaking, "Direct mutual imports (high risk)"),
            groups[0]);
    section(fmt::format("{} Structural ({}) - {}\n", "[LOW]", structural, "Reference pattern (low risk)"), groups[1]);
    section(fmt::format("{} Diamond Dependencies ({}) - {}\n", "[OK]", diamond, "Shared module, not a cycle"),
            groups[2]);
    out += "CYCLE RISK LEVELS:\n";
    out += fmt::format("  HIGH (Bidirectional):  {} - Direct mutual imports (A <-> B)\n", breaking);
    out += fmt::format("  LOW (Structural):      {} - Module organization patterns\n", structural);
    out += fmt::format("  NONE (Diamond):        {} - Shared dependencies, not cycles\n", diamond);
    // Judged by the counts and not by the listed group, so a breaking cycle that was found but not
    // listed still holds this message back.
    if (breaking == 0) {
        out += "\nNo high-risk circular imports detected.\n";
        if (structural > 0) out += "  Structural cycles are low-risk organizational patterns.\n";
    }
    return out;
}

std::string render_cycle_chains(const std::vector<CycleClassification>& records, bool json, bool explain) {
    if (json) return render_cycles_json(chains_of(records));
    if (records.empty()) return "No circular imports detected.\n";
    // Groups by kind, highest priority first; equal priorities keep the
    // order of the kinds.
    std::vector<CyclePattern> order;
    for (std::size_t i = 0; i < kVariantNames.size(); ++i) order.push_back(static_cast<CyclePattern>(i));
    // Must be stable to keep enum order among equals. The result is HardBidirectional,
    // WildcardImport, Unknown, CfgGated, ModuleSelfReference, TraitBased, FanPattern.
    std::stable_sort(order.begin(), order.end(),
                     [](CyclePattern a, CyclePattern b) { return legacy_priority(a) > legacy_priority(b); });
    std::vector<std::pair<CyclePattern, std::vector<const CycleClassification*>>> groups;
    for (CyclePattern pattern : order) {
        std::vector<const CycleClassification*> members;
        for (const CycleClassification& record : records) {
            if (record.classification == pattern) members.push_back(&record);
        }
        // Kinds without a cycle are dropped, so neither loop below prints an empty heading.
        if (!members.empty()) groups.emplace_back(pattern, std::move(members));
    }
    std::string out = "Cycles Analysis:\n";
    std::size_t actionable = 0;
    for (const auto& [pattern, members] : groups) {
        const bool informational = !is_actionable(pattern);
        if (!informational) actionable += members.size();
        // The colon joins the name before padding, so it sits against the name. The longest,
        // "ModuleSelfReference:", takes 20 of the 22 columns.
        out += fmt::format("├── {:<22} {:>3}  {}  ({})\n", std::string(pattern_variant_name(pattern)) + ":",
                           members.size(), informational ? "[i] " : "[!] ", pattern_note(pattern));
    }
    out += fmt::format("└── Total: {} cycles ({} actionable, {} informational)\n\n", records.size(), actionable,
                       records.size() - actionable);
    // Runs on across the groups, unlike the numbering in render_cycle_group.
    std::size_t number = 0;
    for (const auto& [pattern, members] : groups) {
        for (const CycleClassification* record : members) {
            out += fmt::format("Cycle {} [{}] ({} files):\n  {}\n", ++number, pattern_variant_name(pattern),
                               record->nodes.size(), output::visible(reversed_chain_text(record->nodes)));
            if (explain) out += reason_lines(*record, "  ");
            out += "\n";
        }
    }
    return out;
}

// Gives an empty string when no group was cut, so the result can be appended without a check.
std::string render_capped_cycle_groups(const std::vector<CappedCycleGroup>& capped) {
    std::string out;
    for (const CappedCycleGroup& group : capped) {
        out += fmt::format(
            "[i] The group of {} files around {} holds more cycles than shown ({} listed); "
            "`corv cycles --path <dir>` narrows the search\n",
            group.files, output::visible(group.first_path), group.listed);
    }
    return out;
}

void print_cycles_report(const std::vector<CycleClassification>& records, bool json) {
    platform::write_stdout(render_cycles_report(records, json));
}

void print_cycle_chains(const std::vector<CycleClassification>& records, bool json) {
    platform::write_stdout(render_cycle_chains(records, json));
}

}  // namespace corv::analyzer::findings
