/*
 * Turns finding counts into penalties and a single score. score_health places the named counts in
 * severity groups, and compute_health_score sums each group, scales it by code size and subtracts
 * the penalties from 100.
 */
#include "findings/health/health_score.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace corv::analyzer::findings {

namespace {

template <std::size_t N>
std::uint64_t sum(const std::array<std::uint64_t, N>& counts) {
    // The typed zero makes the sum run in 64 bits; a plain 0 would accumulate in int.
    return std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
}

// ln(count + 1) / ln(lines + 1), at most 1.
double log_ratio(std::uint64_t count, std::uint64_t lines) {
    return std::min(std::log(static_cast<double>(count) + 1.0) / std::log(static_cast<double>(lines) + 1.0), 1.0);
}

HealthGroup group(const std::vector<HealthIssue>& issues, std::uint64_t count, double weight, std::uint64_t lines) {
    HealthGroup result;
    result.top_issues.assign(issues.begin(), issues.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(issues.size(), 10)));
    result.count = count;
    // With no lines the ratio would divide by ln(1), which is 0, hence the guard. For 9 findings
    // in 99 lines the ratio is ln(10) / ln(100) = 0.5, so a weight of 50 costs 25 points.
    result.penalty = (lines == 0 || count == 0) ? 0.0 : weight * log_ratio(count, lines);
    return result;
}

}  // namespace

HealthScore compute_health_score(const HealthInput& input) {
    const std::uint64_t critical = sum(input.critical_counts);
    const std::uint64_t warning = sum(input.warning_counts);
    // Integer division: 4 minor findings add nothing, 9 add one.
    const std::uint64_t info = sum(input.info_counts) + input.minor_count / 5;
    const std::uint64_t lines = input.total_lines;

    HealthScore score;
    score.critical = group(input.critical_issues, critical, 50.0, lines);
    score.warning = group(input.warning_issues, warning, 30.0, lines);
    score.info = group(input.info_issues, info, 20.0, lines);
    score.total_files = input.total_files;
    score.total_lines = lines;
    // Returns with the default score of 100 and a density of 0.
    if (lines == 0) return score;
    const double penalties = score.critical.penalty + score.warning.penalty + score.info.penalty;
    score.score = static_cast<std::uint8_t>(std::min(std::round(std::max(100.0 - penalties, 0.0)), 255.0));
    const std::uint64_t all = critical + warning + info;
    score.issue_density = all == 0 ? 0.0 : log_ratio(all, lines);
    return score;
}

HealthScore score_health(const HealthCounts& counts) {
    HealthInput input;
    // The slots are summed, so a count's position within its array does not affect the score; its
    // group does.
    input.critical_counts = {0, 0, counts.breaking_cycles};
    input.warning_counts = {0, counts.dead_exports, 0};
    input.info_counts = {counts.same_language_twin_groups, counts.barrel_issues, counts.structural_cycles,
                         counts.reexport_cascades};
    input.minor_count = counts.duplicate_export_groups;
    input.total_files = counts.total_files;
    input.total_lines = counts.total_lines;
    return compute_health_score(input);
}

}  // namespace corv::analyzer::findings
