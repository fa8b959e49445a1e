// The log of corvane-lsp, on standard error only (spdlog's default logger
// would write to standard output, which carries the protocol). Two targets,
// `corvane_lsp` and `corvane_lsp::backend`; the base level is info, debug
// with --debug. CORVANE_LSP_LOG holds comma-separated directives, a bare
// level or `target=level`: the base level replaces a bare one, a named
// target gets its own level. Colour unless NO_COLOR is non-empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

namespace corv::lsp::logs {

struct LogFilter {
    spdlog::level::level_enum base = spdlog::level::info;
    // Target prefix and its level; the longest matching prefix decides.
    std::vector<std::pair<std::string, spdlog::level::level_enum>> targets;

    spdlog::level::level_enum level_for(std::string_view target) const;
};

// Pieces that do not parse are skipped, each with a line in `warnings`.
LogFilter parse_log_filter(std::string_view directives, bool debug, std::vector<std::string>& warnings);

// Reads the environment, installs the stderr sink and writes the warnings.
void install(bool debug);

spdlog::logger& core();
spdlog::logger& backend();

}  // namespace corv::lsp::logs
