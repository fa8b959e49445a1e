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

}  // namespace corv::analyzer::findings
