/*
 * Answers a help request by printing the text itself or by returning a marker that leaves the main
 * or legacy help to the caller.
 */
#include "cli/commands/help.h"

#include <string>

#include "cli/command_help_texts.h"
#include "cli/help_texts.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::cli {

DispatchOutcome run_help_command(const HelpCommand& command) {
    // The order sets the priority: legacy wins over full, and either one makes a given topic
    // irrelevant.
    if (command.legacy) return ShowLegacyHelp{};
    if (command.full) {
        platform::write_stdout(render_full_help() + "\n");
        return Exit{0};
    }
    if (!command.topic) return ShowHelp{};
    if (auto block = lookup_command_help(*command.topic)) {
        platform::write_stdout(std::string(*block) + "\n");
        return Exit{0};
    }
    platform::write_stderr("Unknown command '" + output::visible(*command.topic) + "'. Run 'corv --help' for available commands.\n");
    return Exit{1};
}

}  // namespace corv::cli
