/*
 * Parses the words of `follow` into one scope, a list of paths and a few options. The table is
 * local to the call, not static, because its positional rule holds a reference to a local flag.
 */
#include "cli/parse/follow_command.h"

#include <algorithm>
#include <array>

#include "cli/parse/flag_table.h"

namespace corv::cli {

namespace {

using namespace flags;

// The size is fixed at 9: with fewer words the spare entry would be an empty view, which matches
// an empty argument.
constexpr std::array<std::string_view, 9> kScopeWords = {"all",      "dead",  "cycles",   "twins",    "hotspots",
                                                         "trace",    "commands", "events", "pipelines"};

}  // namespace

Result<FollowCommand> parse_follow_args(std::span<const std::string> words) {
    bool scope_seen = false;
    const Table<FollowCommand> table{
        .rows =
            {
                number({"--limit"}, &FollowCommand::limit,
                       {.missing = "--limit requires a number", .bad = "--limit requires a number"}),
                text({"--handler"}, &FollowCommand::handler, "--handler requires a value"),
                // What a context pack suggests: `corv follow trace --to <name>`.
                text({"--to"}, &FollowCommand::handler, "--to requires a value"),
            },
        // The first scope word is the scope; every other word is a path.
        .positional = [&scope_seen](FollowCommand& command, const std::string& word) -> Result<void> {
            // `follow src trace dead` gives scope "trace" and the paths "src" and "dead".
            if (!scope_seen && std::find(kScopeWords.begin(), kScopeWords.end(), word) != kScopeWords.end()) {
                command.scope = word;
                // A separate flag is needed because scope already defaults to "all": after `follow
                // all dead`, "dead" must be a path.
                scope_seen = true;
            } else {
                command.paths.push_back(word);
            }
            return success();
        },
        .finish = [](FollowCommand& command) -> Result<void> {
            // Checked after the last word, so the handler option may stand before or after
            // `trace`.
            if (command.scope == "trace" && !command.handler) {
                return usage_error("follow trace requires --handler <name>");
            }
            return success();
        },
    };
    return parse_words(words, table);
}

}  // namespace corv::cli
