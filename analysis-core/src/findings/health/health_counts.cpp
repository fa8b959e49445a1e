#include "findings/health/health_counts.h"

#include <algorithm>
#include <utility>

#include "findings/twins/twin_language.h"

namespace corv::analyzer::findings {

std::string_view cycle_finding_type(CyclePattern pattern) {
    switch (pattern) {
        case CyclePattern::HardBidirectional: return "breaking";
        case CyclePattern::FanPattern: return "diamond";
        default: return "structural";
    }
}

CycleFindingCounts count_cycle_findings(std::vector<Cycle> strict, const std::vector<snapshot::GraphEdge>& edges) {
    CycleFindingCounts counts;
    if (strict.empty()) return counts;
    ImportCycles cycles;
    cycles.strict = std::move(strict);
    for (const CycleClassification& cycle : classify_cycles(std::move(cycles), edges).strict) {
        const std::string_view type = cycle_finding_type(cycle.classification);
        if (type == "breaking") ++counts.breaking;
        if (type == "structural") ++counts.structural;
    }
    return counts;
}

std::uint64_t count_same_language_twin_groups(const std::vector<ExactTwin>& twins) {
    return static_cast<std::uint64_t>(std::count_if(twins.begin(), twins.end(), [](const ExactTwin& twin) {
        const TwinLanguageClass language = classify_twin_group_language(twin);
        return language != TwinLanguageClass::CrossLanguage && language != TwinLanguageClass::Namesake;
    }));
}

}  // namespace corv::analyzer::findings
