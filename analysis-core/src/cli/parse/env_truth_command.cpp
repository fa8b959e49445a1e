#include "cli/parse/env_truth_command.h"

#include <limits>

#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"

namespace corv::cli {

Result<EnvTruthCommand> parse_env_truth_args(std::span<const std::string> words) {
    EnvTruthCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--md" || word == "--markdown") {
            command.markdown = true;
        } else if (word == "--name") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--name requires a value");
            command.name = *value;
        } else if (word == "--paths") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--paths requires a comma-separated list");
            for (std::string& path : split_comma_list(*value)) command.paths.push_back(std::move(path));
        } else if (word == "--fail-on") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--fail-on requires a kind");
            command.fail_on.push_back(*value);
        } else if (word == "--no-orphans") {
            command.include_orphans = false;
        } else if (word == "--include-orphans") {
            command.include_orphans = true;
        } else if (word == "--stale-threshold-days") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--stale-threshold-days requires a numeric value");
            auto days = parse_unsigned_at_most(*value, std::numeric_limits<std::uint32_t>::max());
            if (!days) return usage_error("--stale-threshold-days must be a non-negative integer");
            command.stale_threshold_days = static_cast<std::uint32_t>(*days);
        } else if (word.starts_with("--")) {
            return unknown_option(word, EnvTruthCommand::word);
        } else {
            command.roots.push_back(word);
        }
    }
    return command;
}

}  // namespace corv::cli
