// The log filter: the base level replaces a bare level, named targets get
// their own, bad pieces are skipped with a warning.
#include <gtest/gtest.h>

#include "language-server/src/process/logging.h"

namespace corv::lsp::logs {
namespace {

using spdlog::level::level_enum;

struct FilterCase {
    std::string name;
    std::string directives;
    bool debug;
    level_enum core;
    level_enum backend;
    std::size_t warnings = 0;
};

class Filter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(Filter, Levels) {
    const FilterCase& c = GetParam();
    std::vector<std::string> warnings;
    const LogFilter filter = parse_log_filter(c.directives, c.debug, warnings);
    EXPECT_EQ(filter.level_for("corvane_lsp"), c.core);
    EXPECT_EQ(filter.level_for("corvane_lsp::backend"), c.backend);
    EXPECT_EQ(warnings.size(), c.warnings);
}

using namespace spdlog::level;

const std::vector<FilterCase> kFilters = {
    {"absent", "", false, info, info},
    {"debug_flag", "", true, debug, debug},
    {"bare_warn_keeps_info", "warn", false, info, info},
    {"bare_trace_keeps_debug", "trace", true, debug, debug},
    {"backend_trace", "corvane_lsp::backend=trace", false, info, trace},
    {"both_targets", "corvane_lsp=warn,corvane_lsp::backend=debug", false, warn, debug},
    {"prefix_covers_backend", "corvane_lsp=error", false, err, err},
    {"empty_pieces_dropped", ",,corvane_lsp::backend=warn,", false, info, warn},
    {"bad_piece_skipped", "corvane_lsp::backend=loud,corvane_lsp=warn", false, warn, warn, 1},
    {"garbage_skipped", "a b=c", false, info, info, 1},
};

INSTANTIATE_TEST_SUITE_P(Logs, Filter, ::testing::ValuesIn(kFilters), [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corv::lsp::logs
