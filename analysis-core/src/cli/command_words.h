// The command words of the subcommand interface (aliases included), each with
// the parser of its command.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cli/command.h"

namespace corv::cli {

using CommandParser = Result<CliCommand> (*)(std::span<const std::string> words);

// The parser of `word`, or nullptr when it is no command word. Matching is
// exact and case-sensitive; "jq", "git" and "version" are not command words.
CommandParser find_command_parser(std::string_view word);
bool is_command_word(std::string_view word);

}  // namespace corv::cli
