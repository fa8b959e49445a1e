#include "mcp-server/src/entry/logging.h"

#include <gtest/gtest.h>

namespace corv::mcp {
namespace {

struct FilterCase {
    std::string name;
    std::optional<std::string> variable;
    std::string log_level;
    spdlog::level::level_enum main_level;
    spdlog::level::level_enum http_level;
};

class LogFilterCases : public ::testing::TestWithParam<FilterCase> {};

TEST_P(LogFilterCases, ChoosesTheFilter) {
    const auto& test_case = GetParam();
    const LogFilter filter = choose_log_filter(test_case.variable, test_case.log_level);
    EXPECT_EQ(filter.level_for("corvane_mcp"), test_case.main_level);
    EXPECT_EQ(filter.level_for("corvane_mcp::http"), test_case.http_level);
}

using spdlog::level::debug;
using spdlog::level::err;
using spdlog::level::info;
using spdlog::level::off;
using spdlog::level::trace;
using spdlog::level::warn;

INSTANTIATE_TEST_SUITE_P(
    Mcp, LogFilterCases,
    ::testing::Values(FilterCase{"defaults", std::nullopt, "info", info, info},
                      FilterCase{"variable_wins", std::string("debug"), "error", debug, debug},
                      FilterCase{"variable_empty_logs_nothing", std::string(""), "info", off, off},
                      FilterCase{"variable_invalid_falls_back", std::string("loud"), "warn", warn, warn},
                      FilterCase{"both_invalid_log_nothing", std::string("loud"), "noisy", off, off},
                      FilterCase{"target_directive", std::string("corvane_mcp::http=trace"), "info", off, trace},
                      FilterCase{"most_specific_target_wins", std::string("error,corvane_mcp=debug,corvane_mcp::http=warn"),
                                 "info", debug, warn},
                      FilterCase{"level_case_ignored", std::nullopt, "ERROR", err, err},
                      FilterCase{"empty_pieces_skipped", std::nullopt, ",,debug,", debug, debug}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(LogFilter, TargetPrefixIsComponentWise) {
    const auto filter = parse_log_filter("corvane=debug");
    ASSERT_TRUE(filter.has_value());
    EXPECT_EQ(filter->level_for("corvane_mcp"), off);
}

}  // namespace
}  // namespace corv::mcp
