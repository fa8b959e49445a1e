// Parsers of `suppress` (the reviewed-findings list) and `suppressions` (the
// inventory of silencers in source code).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"

namespace corv::cli {

struct SuppressCommand {
    static constexpr std::string_view word = "suppress";
    std::optional<std::string> path;
    std::optional<std::string> kind;  // checked by the dispatcher, not here
    std::optional<std::string> symbol;
    std::optional<std::string> file;
    std::optional<std::string> reason;
    bool list = false;
    bool clear = false;
    bool remove = false;
};

struct SuppressionsCommand {
    static constexpr std::string_view word = "suppressions";
    std::vector<std::string> kinds;
    std::optional<std::string> root;
    bool summary = false;
    bool json = false;  // never set by the parser: the global `--json` stands for it
    bool include_fixtures = false;
};

Result<SuppressCommand> parse_suppress_args(std::span<const std::string> words);
Result<SuppressionsCommand> parse_suppressions_args(std::span<const std::string> words);

}  // namespace corv::cli
