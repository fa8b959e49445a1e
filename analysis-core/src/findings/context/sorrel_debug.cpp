/*
 * Writes prefixed debug lines to standard error, checking the environment first so that a silent
 * call builds no text.
 */
#include "findings/context/sorrel_debug.h"

#include <cstdlib>
#include <string>

#include "platform/stdio.h"

namespace corv::analyzer::findings {

void sorrel_debug_log(std::string_view message) {
    const char* flag = std::getenv("CORV_DEBUG");
    if (flag == nullptr || *flag == '\0') return;
    platform::write_stderr("[corvane::sorrel] " + std::string(message) + "\n");
}

}  // namespace corv::analyzer::findings
