/*
 * Reduces lists that other finders have already built to the plain numbers that the health score
 * weighs, and names the cycle classes. Each function depends on its arguments alone.
 */
#include "findings/health/health_counts.h"

#include <algorithm>
#include <utility>

#include "findings/twins/twin_language.h"

namespace corv::analyzer::findings {

std::string_view cycle_finding_type(Compilability compilability) {
    switch (compilability) {
        case Compilability::Breaking: return "breaking";
        case Compilability::DiamondDependency: return "diamond";
        case Compilability::Structural: break;
    }
    return "structural";
}

// Takes the cycles by value so that they can be moved into the classifier's input, where only the
// strict list is filled. No cycles means all counts are zero, without classifying.
CycleClassCounts count_cycle_findings(std::vector<Cycle> strict, const std::vector<snapshot::GraphEdge>& edges) {
    if (strict.empty()) return {};
    ImportCycles cycles;
    cycles.strict = std::move(strict);
    return classify_cycles(std::move(cycles), edges).counts;
}

std::uint64_t count_barrel_issues(const BarrelChaos& chaos) {
    return chaos.missing_barrels.size() + chaos.deep_chains.size() + chaos.inconsistent_paths.size();
}

std::uint64_t count_same_language_twin_groups(const std::vector<ExactTwin>& twins) {
    return static_cast<std::uint64_t>(std::count_if(twins.begin(), twins.end(), [](const ExactTwin& twin) {
        // Groups that span languages, or are classed as namesakes, are left out.
        const TwinLanguageClass language = classify_twin_group_language(twin);
        return language != TwinLanguageClass::CrossLanguage && language != TwinLanguageClass::Namesake;
    }));
}

}  // namespace corv::analyzer::findings
