#include "cli/parse/impact_commands.h"

#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"

namespace corv::cli {

Result<ImpactCommand> parse_impact_args(std::span<const std::string> words) {
    ImpactCommand command;
    bool has_target = false;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--depth" || word == "--max-depth") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--depth requires a value");
            auto depth = parse_unsigned(*value);
            if (!depth) return usage_error("--depth requires a number");
            command.max_depth = *depth;
        } else if (word == "--root") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--root requires a path");
            command.root = *value;
        } else if (word.starts_with('-')) {
            return unknown_option(word, ImpactCommand::word);
        } else if (has_target) {
            return usage_error("Unexpected argument '" + word + "'. impact takes one target path.");
        } else {
            command.target = word;
            has_target = true;
        }
    }
    if (command.target.empty()) {
        return usage_error("'impact' command requires a target file path. Usage: corv impact <path>");
    }
    return command;
}

Result<FocusCommand> parse_focus_args(std::span<const std::string> words) {
    if (words.empty()) return usage_error("focus requires a target directory. Usage: corv focus <dir>");
    if (words.front().starts_with('-')) return usage_error("focus requires a target directory as first argument");
    FocusCommand command;
    command.target = words.front();
    WordCursor cursor(words.subspan(1));
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "-c" || word == "--consumers") {
            command.consumers = true;
        } else if (word == "--root") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--root requires a path");
            command.root = *value;
        } else if (word == "--depth") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--depth requires a value");
            auto depth = parse_unsigned(*value);
            if (!depth) return usage_error("Invalid depth value '" + *value + "', expected a number");
            command.max_depth = *depth;
        } else {
            return unknown_option(word, FocusCommand::word);
        }
    }
    return command;
}

}  // namespace corv::cli
