#include "cli/parse/follow_command.h"

#include <algorithm>
#include <array>

#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"

namespace corv::cli {

namespace {

constexpr std::array<std::string_view, 9> kScopeWords = {"all",      "dead",  "cycles",   "twins",    "hotspots",
                                                         "trace",    "commands", "events", "pipelines"};

}  // namespace

Result<FollowCommand> parse_follow_args(std::span<const std::string> words) {
    FollowCommand command;
    bool scope_seen = false;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--limit") {
            auto value = cursor.take_value();
            auto limit = value ? parse_unsigned(*value) : std::nullopt;
            if (!limit) return usage_error("--limit requires a number");
            command.limit = *limit;
        } else if (word == "--handler") {
            command.handler = cursor.take_value();
            if (!command.handler) return usage_error("--handler requires a value");
        } else if (word.starts_with('-')) {
            return unknown_option(word, FollowCommand::word);
        } else if (!scope_seen && std::find(kScopeWords.begin(), kScopeWords.end(), word) != kScopeWords.end()) {
            command.scope = word;
            scope_seen = true;
        } else {
            command.paths.push_back(word);
        }
    }
    if (command.scope == "trace" && !command.handler) return usage_error("follow trace requires --handler <name>");
    return command;
}

}  // namespace corv::cli
