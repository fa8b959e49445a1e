/*
 * Writes the refusal to stderr and returns status 1, leaving stdout empty for callers that parse
 * it.
 */
#include "cli/commands/unavailable.h"

#include <string>

#include "platform/stdio.h"

namespace corv::cli {

Exit answer_not_available(std::string_view what) {
    platform::write_stderr("[corv][error] " + std::string(what) + " is not available in this build\n");
    return Exit{1};
}

}  // namespace corv::cli
