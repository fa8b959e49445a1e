#include "cli/parse/suppress_commands.h"

#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"

namespace corv::cli {

Result<SuppressCommand> parse_suppress_args(std::span<const std::string> words) {
    SuppressCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--list") {
            command.list = true;
        } else if (word == "--clear") {
            command.clear = true;
        } else if (word == "--remove") {
            command.remove = true;
        } else if (word == "--file") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--file requires a path");
            command.file = *value;
        } else if (word == "--path") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--path requires a directory");
            command.path = *value;
        } else if (word == "--reason") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--reason requires a value");
            command.reason = *value;
        } else if (word.starts_with('-')) {
            return unknown_option(word, SuppressCommand::word);
        } else if (!command.kind) {
            command.kind = word;
        } else if (!command.symbol) {
            command.symbol = word;
        } else {
            return usage_error("Unexpected argument '" + word + "'.");
        }
    }
    return command;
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
