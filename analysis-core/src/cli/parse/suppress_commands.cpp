#include "cli/parse/suppress_commands.h"

#include "cli/parse/flag_table.h"
#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"

namespace corv::cli {

Result<SuppressCommand> parse_suppress_args(std::span<const std::string> words) {
    static const flags::Table<SuppressCommand> table{
        .rows =
            {
                flags::set({"--list"}, &SuppressCommand::list),
                flags::set({"--clear"}, &SuppressCommand::clear),
                flags::set({"--remove"}, &SuppressCommand::remove),
                flags::text({"--file"}, &SuppressCommand::file, "--file requires a path"),
                flags::text({"--path"}, &SuppressCommand::path, "--path requires a directory"),
                flags::text({"--reason"}, &SuppressCommand::reason, "--reason requires a value"),
            },
        // The kind, then the symbol; a third positional word is refused.
        .positional = [](SuppressCommand& command, const std::string& word) -> Result<void> {
            if (!command.kind) {
                command.kind = word;
            } else if (!command.symbol) {
                command.symbol = word;
            } else {
                return usage_error("Unexpected argument '" + word + "'.");
            }
            return success();
        },
    };
    return flags::parse_words(words, table);
}

Result<SuppressionsCommand> parse_suppressions_args(std::span<const std::string> words) {
    SuppressionsCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--type") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--type requires a kind token");
            command.kinds.push_back(*value);
        } else if (word.size() > 6 && word.starts_with("--type=")) {
            command.kinds.push_back(word.substr(7));
        } else if (word == "--summary") {
            command.summary = true;
        } else if (word == "--no-fixtures") {
            command.include_fixtures = false;
        } else if (word == "--include-fixtures") {
            command.include_fixtures = true;
        } else if (word.starts_with('-')) {
            return unknown_option(word, SuppressionsCommand::word);
        } else if (command.root) {
            return usage_error("Unexpected positional '" + word + "'. `suppressions` takes at most one ROOT.");
        } else {
            command.root = word;
        }
    }
    return command;
}

}  // namespace corv::cli
