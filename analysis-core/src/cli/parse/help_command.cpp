/*
 * Reads the words of `help` in a plain loop without a table: two switches, a refusal of other
 * words starting with "-", and a topic, where the last one typed wins.
 */
#include "cli/parse/help_command.h"

#include "cli/parse/usage_error.h"

namespace corv::cli {

Result<HelpCommand> parse_help_args(std::span<const std::string> words) {
    HelpCommand command;
    for (const std::string& word : words) {
        if (word == "--full") {
            command.full = true;
        } else if (word == "--legacy") {
            command.legacy = true;
        } else if (word.starts_with('-')) {
            return unknown_option(word, HelpCommand::word);
        } else {
            command.topic = word;
        }
    }
    return command;
}

}  // namespace corv::cli
