/*
 * Scores the root of each report section against the source directory of a bundle result, picks
 * the best one and stores the result and its insight there. Paths are compared by canonical text
 * and whole components.
 */
#include "artifacts/dist_insight.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "common/paths/paths.h"
#include "support/fs_utils.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

std::string canonical_text(const fs::path& path) { return paths::from_native(fs_utils::canonical_or_given(path)); }

std::uint64_t component_count(const std::string& path) { return paths::components(path).size(); }

}  // namespace

std::optional<std::pair<std::size_t, std::uint64_t>> dist_scope_score(const fs::path& src_dir, std::size_t index,
                                                                      const fs::path& root) {
    const std::string root_text = canonical_text(root);
    const std::string src_text = canonical_text(src_dir);
    // Tested before the prefix checks so that the same directory gets the maximum, which no
    // component count of a real path reaches.
    if (paths::components(root_text) == paths::components(src_text)) {
        return std::pair{index, std::numeric_limits<std::uint64_t>::max()};
    }
    // The deeper enclosing root wins: for the source "/a/b/c", root "/a/b" scores 3 and root "/a"
    // scores 2. Roots below the source directory all get the source's own count, so they tie with
    // one another.
    if (paths::starts_with(src_text, root_text)) return std::pair{index, component_count(root_text)};
    if (paths::starts_with(root_text, src_text)) return std::pair{index, component_count(src_text)};
    return std::nullopt;
}

reports::AiInsight bundle_distribution_insight(const reports::DistReport& dist) {
    // The percentage is tested first: 40 or more is "high" whatever the export count, 39 with five
    // exports is "medium", and below 40 with no exports is "low".
    const std::string_view severity = dist.treeShakenPct >= 40     ? "high"
                                      : dist.treeShakenExports != 0 ? "medium"
                                                                    : "low";
    // The wording depends on the export count alone, not on the severity chosen above.
    std::string message =
        dist.treeShakenExports == 0
            ? fmt::format("Bundle coverage is {}% across {} source map(s); every exported symbol from this scope "
                          "makes it into at least one bundle.",
                          dist.coveragePct, dist.sourceMaps)
            : fmt::format("Bundle coverage is {}% across {} source map(s). {} export(s) are fully tree-shaken out of "
                          "the bundle surface across {} impacted file(s) using {}-level matching.",
                          dist.coveragePct, dist.sourceMaps, dist.treeShakenExports, dist.impactedFiles.size(),
                          reports::dist_analysis_level_names[static_cast<std::size_t>(dist.analysisLevel)]);
    return {.title = std::string(kBundleDistributionTitle), .severity = std::string(severity),
            .message = std::move(message)};
}

void attach_dist_report(std::vector<reports::ReportSection>& sections, const reports::DistReport& dist) {
    reports::AiInsight insight = bundle_distribution_insight(dist);
    if (sections.empty()) {
        reports::ReportSection section;
        section.root = dist.srcDir;
        section.insights.push_back(std::move(insight));
        section.dist = dist;
        sections.push_back(std::move(section));
        return;
    }
    const fs::path src_dir = paths::to_native(dist.srcDir);
    std::optional<std::pair<std::size_t, std::uint64_t>> best;
    for (std::size_t index = 0; index < sections.size(); ++index) {
        const auto score = dist_scope_score(src_dir, index, paths::to_native(sections[index].root));
        // `>=` lets a later section replace an earlier one of equal score; with scores 2, 3, 3 the
        // third section is taken.
        if (score && (!best || score->second >= best->second)) best = score;
    }
    // Index 0 exists here, since the empty list has already returned.
    reports::ReportSection& target = sections[best ? best->first : 0];
    // The title alone tells whether the insight is present, so attaching again adds no second one,
    // while `dist` is replaced each time.
    const bool has_insight = std::any_of(target.insights.begin(), target.insights.end(),
                                         [](const reports::AiInsight& held) { return held.title == kBundleDistributionTitle; });
    if (!has_insight) target.insights.insert(target.insights.begin(), std::move(insight));
    target.dist = dist;
}

}  // namespace corv::analyzer
