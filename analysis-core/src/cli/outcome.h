// What the dispatcher answers for a parsed command: an exit status chosen by
// the command's handler, a help or version request, or the options of the
// classic path.
#pragma once

#include <cstdint>
#include <variant>

#include "cli/options.h"

namespace corv::cli {

struct Exit {
    std::uint32_t code = 0;
};
struct ShowHelp {};
struct ShowLegacyHelp {};
struct ShowVersion {};
struct RunClassic {
    CliOptions options;
};

using DispatchOutcome = std::variant<Exit, ShowHelp, ShowLegacyHelp, ShowVersion, RunClassic>;

}  // namespace corv::cli
