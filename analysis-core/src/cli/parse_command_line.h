// Recognition of a whole command line: the subcommand interface (global flags
// anywhere, one command word and its parser), the jq shorthand, or the older
// flag set, which the legacy parser reads.
#pragma once

#include <span>
#include <string>
#include <variant>

#include "cli/command.h"

namespace corv::cli {

// The command line belongs to the older flag set (the legacy parser reads it).
struct LegacyFlagsOnly {};
// A usage error: the text printed on stderr before ending with `status` (2
// for a value outside an option's accepted set).
struct UsageMessage {
    std::string text;
    int status = 1;
};

using CommandLine = std::variant<ParsedCommand, LegacyFlagsOnly, UsageMessage>;

// `arguments` leaves out the program name. Prints nothing itself, except the
// deprecation warnings some command parsers write as they read a word.
CommandLine parse_cli_command(std::span<const std::string> arguments);

}  // namespace corv::cli
