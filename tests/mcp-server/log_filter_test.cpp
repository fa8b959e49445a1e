/*
 * Checks how the log filter is chosen from an optional variable and a log level option, and which
 * level it then gives to a target. Each row feeds both inputs to `choose_log_filter` and asks for
 * the level of a parent target and of its `::http` child, so a row shows both the choice of source
 * and the matching of directives. A separate test parses a filter directly to pin how target names
 * are compared.
 */
#include "mcp-server/src/entry/logging.h"

#include <gtest/gtest.h>

namespace corv::mcp {
namespace {

// `variable` is nullopt when unset, and then `log_level` decides. A value that parses wins over
// `log_level`; one that doesn't falls back to it.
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

namespace level = spdlog::level;

// Directives are separated by commas, and the longest matching target wins. With
// `error,corvane_mcp=debug,corvane_mcp::http=warn` the parent gets debug and the child warn, while
// the bare `error` applies to neither. A target that no directive matches is off, as the parent is
// when only the child is named.
INSTANTIATE_TEST_SUITE_P(
    Mcp, LogFilterCases,
    ::testing::Values(FilterCase{"defaults", std::nullopt, "info", level::info, level::info},
                      FilterCase{"variable_wins", std::string("debug"), "error", level::debug, level::debug},
                      FilterCase{"variable_empty_logs_nothing", std::string(""), "info", level::off, level::off},
                      FilterCase{"variable_invalid_falls_back", std::string("corvane_mcp=loud"), "warn", level::warn, level::warn},
                      FilterCase{"both_invalid_log_nothing", std::string("x=loud"), "y=noisy", level::off, level::off},
                      FilterCase{"target_directive", std::string("corvane_mcp::http=trace"), "info", level::off, level::trace},
                      FilterCase{"most_specific_target_wins", std::string("error,corvane_mcp=debug,corvane_mcp::http=warn"),
                                 "info", level::debug, level::warn},
                      FilterCase{"level_case_ignored", std::nullopt, "ERROR", level::err, level::err},
                      FilterCase{"empty_pieces_skipped", std::nullopt, ",,debug,", level::debug, level::debug}),
    [](const auto& param_info) { return param_info.param.name; });

// `corvane` is a textual prefix of `corvane_mcp` but not a whole `::` component of it, so the
// directive must not apply.
TEST(LogFilter, TargetPrefixIsComponentWise) {
    const auto filter = parse_log_filter("corvane=debug");
    ASSERT_TRUE(filter.has_value());
    EXPECT_EQ(filter->level_for("corvane_mcp"), level::off);
}

}  // namespace
}  // namespace corv::mcp
