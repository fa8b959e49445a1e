/*
 * Answers `corvane/impact` by running the impact analysis for one target and reshaping what it
 * finds. run_impact_query reads the parameters, then takes the two consumer lists, the severity
 * and the warnings from that single result.
 */
#include "language-server/src/impact/impact_request.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>

#include <fmt/format.h>

#include "findings/impact/impact.h"

namespace corv::lsp::impact {

namespace {

using nlohmann::json;

// The scan writes "dynamic_import"; the others are what other producers write.
constexpr std::array<std::string_view, 5> kDynamicLabels{"dynamic", "import()", "require()", "dynamic-import",
                                                         "dynamic_import"};

// Starting from json::array() makes an empty list come out as [] and not as null.
json entries(const std::vector<analyzer::findings::ImpactEntry>& consumers) {
    json out = json::array();
    for (const auto& consumer : consumers) out.push_back({{"path", consumer.file}, {"depth", consumer.depth}});
    return out;
}

}  // namespace

// Either measure alone is enough for "high": 4 files at depth 4 are high, while 20 files at depth
// 3 are medium.
std::string_view blast_severity(std::uint64_t total, std::uint64_t max_depth) {
    if (total > 20 || max_depth > 3) return "high";
    if (total >= 5) return "medium";
    return "low";
}

bool is_dynamic_import_label(std::string_view label) {
    return std::find(kDynamicLabels.begin(), kDynamicLabels.end(), label) != kDynamicLabels.end();
}

json run_impact_query(const snapshot::Snapshot& snapshot, const json& params) {
    const bool transitive = params.value("transitive", false);
    // at() and get() throw when the target is missing or not a string, whereas a missing
    // `transitive` just means direct importers only.
    const std::string target = params.at("target").get<std::string>();
    const analyzer::findings::ImpactResult found =
        analyzer::findings::analyze_impact(snapshot, target, transitive ? std::nullopt : std::optional<std::uint64_t>(1),
                                           analyzer::findings::ImpactChains::left_out);

    // The warning counts files, not edges, so a consumer listed twice counts once. The views point
    // into `found`, which must outlive the set unchanged.
    std::set<std::string_view> dynamic;
    for (const auto* list : {&found.direct_consumers, &found.transitive_consumers}) {
        for (const auto& consumer : *list) {
            if (is_dynamic_import_label(consumer.import_type)) dynamic.insert(consumer.file);
        }
    }
    json warnings = json::array();
    if (!dynamic.empty()) {
        warnings.push_back(fmt::format(
            "{} importer(s) use dynamic imports — runtime impact may differ from static analysis", dynamic.size()));
    }
    return {{"direct", entries(found.direct_consumers)},
            {"transitive", entries(found.transitive_consumers)},
            {"total", found.total_affected},
            {"blast_severity", blast_severity(found.total_affected, found.max_depth)},
            {"warnings", std::move(warnings)}};
}

}  // namespace corv::lsp::impact
