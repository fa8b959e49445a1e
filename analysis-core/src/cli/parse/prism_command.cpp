#include "cli/parse/prism_command.h"

#include <algorithm>

#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"
#include "common/text/unicode.h"

namespace corv::cli {

Result<PrismCommand> parse_prism_args(std::span<const std::string> words) {
    PrismCommand command;
    auto add_task = [&command](std::string_view text) {
        std::string_view task = text::trim(text);
        if (!task.empty()) command.tasks.emplace_back(task);
    };
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "-t" || word == "--task") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--task requires text");
            add_task(*value);
        } else if (word == "--limit") {
            auto value = cursor.take_value();
            auto limit = value ? parse_unsigned(*value) : std::nullopt;
            if (!limit) return usage_error("--limit requires a number");
            command.limit = *limit;
        } else if (word == "--project") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--project requires a path");
            command.project = *value;
        } else if (word == "--with-sorrel") {
            command.use_sorrel = true;
        } else if (word == "--no-sorrel") {
            command.use_sorrel = false;
        } else if (word == "--sorrel-project" || word == "--sorrel-bucket") {
            auto value = cursor.take_value();
            if (!value) return usage_error(word + " requires a bucket name");
            command.sorrel_project = *value;
        } else if (word.starts_with('-')) {
            return unknown_option(word, PrismCommand::word);
        } else {
            add_task(word);
        }
    }
    command.tasks.erase(std::unique(command.tasks.begin(), command.tasks.end()), command.tasks.end());
    if (command.tasks.size() < 2) {
        return usage_error(
            "prism requires at least two task framings. Usage: corv prism --task \"auth\" --task \"auth core\"");
    }
    return command;
}

}  // namespace corv::cli
