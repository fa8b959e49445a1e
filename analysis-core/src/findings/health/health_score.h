// The health score: counts of findings in three severity groups turned into
// one number from 0 to 100, each group's penalty scaled by the logarithm of
// its count against that of the code base's line count, so that the same
// number of findings weighs less in a larger code base.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corv::analyzer::findings {

struct HealthIssue {
    std::string title;
    std::string detail;
    std::optional<std::string> location;
};

struct HealthInput {
    std::vector<HealthIssue> critical_issues;
    std::vector<HealthIssue> warning_issues;
    std::vector<HealthIssue> info_issues;
    std::array<std::uint64_t, 3> critical_counts{};
    std::array<std::uint64_t, 3> warning_counts{};
    std::array<std::uint64_t, 4> info_counts{};
    std::uint64_t minor_count = 0;  // weighs one fifth of an info finding
    std::uint64_t total_files = 0;
    std::uint64_t total_lines = 0;
};

struct HealthGroup {
    std::vector<HealthIssue> top_issues;  // the first ten of the group's list
    std::uint64_t count = 0;
    double penalty = 0.0;
};

struct HealthScore {
    HealthGroup critical;
    HealthGroup warning;
    HealthGroup info;
    double issue_density = 0.0;  // 0 to 1
    std::uint64_t total_files = 0;
    std::uint64_t total_lines = 0;
    std::uint8_t score = 100;
};

// Penalties at most 50 (critical), 30 (warning) and 20 (info); an empty code
// base scores 100.
HealthScore compute_health_score(const HealthInput& input);

// The findings that a snapshot's health score weighs, by name. Every output
// that shows the score (findings.json and its summary, agent.json, the
// report, the language server's `corvane/health` through
// `snapshot_health_counts`) fills these from the same finders and scores
// them with `score_health`, so one snapshot has one score.
struct HealthCounts {
    std::uint64_t breaking_cycles = 0;    // critical
    std::uint64_t dead_exports = 0;       // warning: `find_dead_exports` less those the semantic facts explain
    std::uint64_t same_language_twin_groups = 0;  // info: exact twins of one language
    std::uint64_t barrel_issues = 0;      // info: missing barrels, deep chains, inconsistent paths
    std::uint64_t structural_cycles = 0;  // info: strict cycles neither breaking nor diamond
    std::uint64_t reexport_cascades = 0;  // info: `find_reexport_cascades`, per root
    std::uint64_t duplicate_export_groups = 0;  // a fifth of an info finding each: ranked groups, per root
    std::uint64_t total_files = 0;
    std::uint64_t total_lines = 0;
    bool operator==(const HealthCounts&) const = default;
};

// The health score of the counts: the one place that places them in groups.
HealthScore score_health(const HealthCounts& counts);

}  // namespace corv::analyzer::findings
