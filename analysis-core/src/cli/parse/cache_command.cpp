/*
 * Reads the words that follow `cache` and produces either a listing or a cleaning request. The
 * first word picks the action; for cleaning, the remaining words run through a flag table that
 * fills a `CacheClean`, and a usage error from that step is passed on to the caller.
 */
#include "cli/parse/cache_command.h"

#include "cli/command_help_texts.h"
#include "cli/parse/flag_table.h"

namespace corv::cli {

using namespace flags;

Result<CacheCommand> parse_cache_args(std::span<const std::string> words) {
    if (words.empty()) return usage_error(std::string(*lookup_command_help(CacheCommand::word)));
    const std::string& action = words.front();
    // The listing takes no options: every further word is ignored.
    if (action == "list" || action == "ls") return CacheCommand{CacheList{}};
    // All six spellings lead to the same cleaning request; the chosen word is not recorded in the
    // result.
    if (action != "clean" && action != "prune" && action != "gc" && action != "clear-stale" && action != "purge" &&
        action != "rm") {
        return usage_error("Unknown cache subcommand '" + action + "'. Use 'list', 'clean', or 'prune'.");
    }
    // No positional words: any word that names no option is refused.
    static const Table<CacheClean> table{
        .rows =
            {
                text({"--project", "-p"}, &CacheClean::project, "--project requires a directory argument"),
                text({"--older-than"}, &CacheClean::older_than, "--older-than requires a duration (e.g., 7d, 30d)"),
                text({"--max-size"}, &CacheClean::max_size, "--max-size requires a size argument (e.g., 1GB, 500MB)"),
                set({"--force", "-f"}, &CacheClean::force),
            },
        .unknown = [](const std::string& word) { return usage_error("Unknown cache clean option: " + word); },
    };
    // Skips the action word. The empty check at the top ensures that there is one to skip.
    auto clean = parse_words(words.subspan(1), table);
    if (!clean) return clean.take_error();
    return CacheCommand{std::move(*clean)};
}

}  // namespace corv::cli
