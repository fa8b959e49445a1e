/*
 * Checks the arguments, then the terminal, and only if neither rules it out writes the notice in
 * four pieces.
 */
#include "cli/deprecation_notice.h"

#include <algorithm>

#include "platform/stdio.h"
#include "platform/terminal.h"

namespace corv::cli {

namespace {

// Compares whole arguments, so a combined form such as `-qv` does not count.
bool silences_notice(const std::string& argument) {
    return argument == "--json" || argument == "-q" || argument == "--quiet";
}

}  // namespace

void print_deprecation_notice_if_wanted(std::span<const std::string> arguments) {
    if (std::any_of(arguments.begin(), arguments.end(), silences_notice)) return;
    if (!platform::is_terminal(platform::Stream::Stderr)) return;
    // Bold yellow stays on until the last write resets it.
    platform::write_stderr("\x1b[1;33m\n");
    platform::write_stderr("  DEPRECATED: `corvane` will be removed in v1.0\n");
    platform::write_stderr("  Use `corv` instead \u2014 same features, shorter name\n");
    platform::write_stderr("\x1b[0m\n");
}

}  // namespace corv::cli
