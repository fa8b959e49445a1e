// The health score: log-scaled penalties per severity group, the empty code
// base, the fifth weight of minor findings and the ten kept issues.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "findings/health/health_score.h"

namespace corv::analyzer::findings {
namespace {

// Issue counts and a line count go into compute_health_score, and the tests check the resulting
// score, the penalties and the issue density. A penalty grows with the logarithm of the count
// relative to that of the code base, so the same number of issues costs less in a larger one. The
// parameterized cases check the score alone; the last test looks at the groups behind it.
struct ScoreCase {
    std::string name;
    HealthInput input;
    std::uint8_t score;
};

class HealthScores : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(HealthScores, PenaltiesScaleWithTheCodeBase) {
    EXPECT_EQ(compute_health_score(GetParam().input).score, GetParam().score);
}

HealthInput input(std::uint64_t critical, std::uint64_t minor, std::uint64_t lines) {
    HealthInput in;
    in.critical_counts = {critical, 0, 0};
    in.minor_count = minor;
    in.total_lines = lines;
    return in;
}

// The ratio is log(1 + count) / log(1 + lines). With 9 critical in 99 lines it is log 10 / log 100
// = 0.5, which costs 25 of a possible 50 points and leaves 75. Zero lines score 100 whatever the
// counts. Minor findings count as a fifth, rounded down: 4 give 0 and 5 give 1, about 3 points.
INSTANTIATE_TEST_SUITE_P(Cases, HealthScores,
                         ::testing::Values(ScoreCase{"empty_code_base", input(500, 0, 0), 100},
                                           ScoreCase{"critical_as_many_as_lines", input(1000, 0, 1000), 50},
                                           ScoreCase{"half_ratio", input(9, 0, 99), 75},
                                           ScoreCase{"four_minor_count_nothing", input(0, 4, 99), 100},
                                           ScoreCase{"five_minor_count_one", input(0, 5, 99), 97}),
                         [](const auto& info) { return info.param.name; });

TEST(HealthScore, GroupsKeepTenIssuesAndTheDensity) {
    HealthInput in = input(9, 0, 99);
    in.warning_counts = {1, 0, 0};
    // Eleven issues, t0 to t10: the first ten are kept in input order, so t10 is dropped and t9 is
    // last.
    for (int i = 0; i < 11; ++i) in.warning_issues.push_back({"t" + std::to_string(i), "d", std::nullopt});
    in.total_files = 7;
    const HealthScore score = compute_health_score(in);
    EXPECT_EQ(score.warning.top_issues.size(), 10u);
    EXPECT_EQ(score.warning.top_issues.back().title, "t9");
    EXPECT_DOUBLE_EQ(score.critical.penalty, 25.0);
    EXPECT_EQ(score.critical.count, 9u);
    EXPECT_EQ(score.total_files, 7u);
    // The density joins the groups: 9 critical and 1 warning make 10, hence log 11 over log 100.
    EXPECT_DOUBLE_EQ(score.issue_density, std::log(11.0) / std::log(100.0));
    EXPECT_EQ(compute_health_score(input(0, 0, 99)).issue_density, 0.0);
}

}  // namespace
}  // namespace corv::analyzer::findings
