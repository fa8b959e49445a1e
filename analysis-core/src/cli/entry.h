// The start and the end of every run of the command-line program: reads the
// arguments, answers "--help-full", parses, dispatches or takes the classic
// path, and turns what comes back into output and an exit status.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "common/error/result.h"

namespace corv::cli {

// What the entry routine is parameterised with. `corv` and its deprecated
// alias `corvane` differ only in these members.
struct EntryConfig {
    std::string_view program_name;  // in the version line
    std::string about_text;         // the older flag set's help
    bool deprecated_alias = false;  // tell a person at a terminal the name is going away
    bool startup_banner = true;     // play the banner before the default scan
};

EntryConfig corv_entry_config();
EntryConfig corvane_entry_config();

// How a run ends: a status chosen on the way (usage errors, handlers), or the
// result of a classic mode, which `finish_run` turns into a status.
struct ExitWith {
    std::uint32_t code = 0;
};
using CliEnd = std::variant<ExitWith, Result<void>>;

// `arguments` leaves out the program name. Arguments that are not valid UTF-8
// are refused before anything else.
CliEnd cli_main(const EntryConfig& config, std::span<const std::string> arguments);

// The process status of a run: an error is written to stderr as "Error: "
// and its debug rendering, and gives 1.
int finish_run(const CliEnd& end);

// A fatal error that escaped the run: a failed write to stdout or stderr whose
// message holds "Broken pipe" ends quietly with 0; anything else is reported
// on stderr (message, error type and the step of the run) and gives 101.
int finish_fatal(std::string_view error_type, std::string_view message, bool from_stdio);

}  // namespace corv::cli
