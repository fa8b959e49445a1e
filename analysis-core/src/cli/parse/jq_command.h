// The jq shorthand: a command line whose first word is a jq filter
// (`corv '.files | length' -r`) is a query over the snapshot.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cli/parse/help_command.h"
#include "common/error/result.h"

namespace corv::cli {

struct JqCommand {
    static constexpr std::string_view word = "jq";
    std::string filter;  // exactly as typed
    std::vector<std::pair<std::string, std::string>> string_args;
    std::vector<std::pair<std::string, std::string>> json_args;  // JSON text, checked by the engine
    std::optional<std::string> snapshot;
    bool raw_output = false;
    bool compact_output = false;
    bool exit_status = false;
};

// Whether `text` reads as a jq filter rather than a path: "[" or "{" first, or
// "." first and not a path ("./", ".\"), and then either "[" or "|" inside or
// no file-system entry of that name relative to the current directory.
bool looks_like_jq_filter(std::string_view text);

// The filter (first word, tested again) and the words after it; "-h"/"--help"
// make it the help for "jq".
Result<std::variant<JqCommand, HelpCommand>> parse_jq_query(std::span<const std::string> words);

}  // namespace corv::cli
