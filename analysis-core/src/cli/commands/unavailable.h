// The answer of every command and classic mode whose subsystem is not part of
// this build yet: a message on stderr and status 1, never a pretended result.
#pragma once

#include <string_view>

#include "cli/outcome.h"

namespace corv::cli {

// Writes "[corv][error] <what> is not available in this build" to stderr.
Exit answer_not_available(std::string_view what);

}  // namespace corv::cli
