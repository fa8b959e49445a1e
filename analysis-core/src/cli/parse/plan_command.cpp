#include "cli/parse/plan_command.h"

#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"

namespace corv::cli {

Result<PlanCommand> parse_plan_args(std::span<const std::string> words) {
    PlanCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--output" || word == "-o") {
            command.output = cursor.take_value();
            if (!command.output) return usage_error("--output requires a path");
        } else if (word == "--md" || word == "--markdown") {
            command.markdown = true;
        } else if (word == "--script" || word == "--sh") {
            command.script = true;
        } else if (word == "--all") {
            command.all = true;
        } else if (word == "--no-open") {
            command.no_open = true;
        } else if (word == "--target-layout") {
            command.target_layout = cursor.take_value();
            if (!command.target_layout) return usage_error("--target-layout requires a value");
        } else if (word == "--min-coupling") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--min-coupling requires a number");
            command.min_coupling = parse_decimal_float(*value);
            if (!command.min_coupling) return usage_error("--min-coupling requires a number (0.0-1.0)");
        } else if (word == "--max-module-size") {
            auto value = cursor.take_value();
            auto size = value ? parse_unsigned(*value) : std::nullopt;
            if (!size) return usage_error("--max-module-size requires a number");
            command.max_module_size = *size;
        } else if (word == "--include-tests") {
            command.include_tests = true;
        } else if (word.starts_with("--")) {
            return unknown_option(word, PlanCommand::word);
        } else {
            command.targets.push_back(word);
        }
    }
    if (!command.markdown && !command.script && !command.all) command.markdown = true;
    return command;
}

}  // namespace corv::cli
