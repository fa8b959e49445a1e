#include "cli/parse/cache_command.h"

#include "cli/command_help_texts.h"
#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"

namespace corv::cli {

Result<CacheCommand> parse_cache_args(std::span<const std::string> words) {
    if (words.empty()) return usage_error(std::string(*lookup_command_help(CacheCommand::word)));
    const std::string& action = words.front();
    if (action == "list" || action == "ls") return CacheCommand{CacheList{}};
    if (action != "clean" && action != "prune" && action != "gc" && action != "clear-stale" && action != "purge" &&
        action != "rm") {
        return usage_error("Unknown cache subcommand '" + action + "'. Use 'list', 'clean', or 'prune'.");
    }
    CacheClean clean;
    WordCursor cursor(words.subspan(1));
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--project" || word == "-p") {
            clean.project = cursor.take_value();
            if (!clean.project) return usage_error("--project requires a directory argument");
        } else if (word == "--older-than") {
            clean.older_than = cursor.take_value();
            if (!clean.older_than) return usage_error("--older-than requires a duration (e.g., 7d, 30d)");
        } else if (word == "--max-size") {
            clean.max_size = cursor.take_value();
            if (!clean.max_size) return usage_error("--max-size requires a size argument (e.g., 1GB, 500MB)");
        } else if (word == "--force" || word == "-f") {
            clean.force = true;
        } else {
            return usage_error("Unknown cache clean option: " + word);
        }
    }
    return CacheCommand{std::move(clean)};
}

}  // namespace corv::cli
