/*
 * Parses `query` by position and `body` through a flag table. `query` reads its kind and target
 * from the first two words, while `body` accepts its one symbol before or after its options.
 */
#include "cli/parse/query_commands.h"

#include "cli/parse/flag_table.h"
#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"

namespace corv::cli {

Result<QueryCommand> parse_query_args(std::span<const std::string> words) {
    // This guards `words[0]` and `words[1]` below. It also comes before the check of the kind, so
    // `query foo` reports the missing target, not the unknown kind.
    if (words.size() < 2) {
        return usage_error(
            "query command requires a kind and target.\nUsage: corv query <kind> <target>\nKinds: who-imports, "
            "where-symbol, component-of");
    }
    QueryCommand command;
    const std::string& kind = words[0];
    if (kind == "who-imports") {
        command.kind = QueryKind::WhoImports;
    } else if (kind == "where-symbol") {
        command.kind = QueryKind::WhereSymbol;
    } else if (kind == "component-of") {
        command.kind = QueryKind::ComponentOf;
    } else {
        return usage_error("Unknown query kind '" + kind +
                           "'. Valid kinds: who-imports, where-symbol, component-of");
    }
    // Taken as typed, with no look at its form: a target that is empty or begins with `-` is
    // accepted.
    command.target = words[1];
    return command;
}

Result<BodyCommand> parse_body_args(std::span<const std::string> words) {
    using Command = BodyCommand;
    bool has_symbol = false;
    // Built anew on each call, because two handlers refer to the local `has_symbol`; a static
    // table would keep a reference to a variable that is gone.
    const flags::Table<Command> table{
        .rows = {flags::number({"--max-lines", "--line-cap"}, &Command::max_lines,
                               {.missing = "--max-lines requires a number", .bad = "--max-lines requires a number"})},
        .positional = [&has_symbol](Command& command, const std::string& word) -> Result<void> {
            if (has_symbol) return usage_error("Unexpected argument '" + word + "'. body takes one symbol name.");
            command.symbol = word;
            has_symbol = true;
            return success();
        },
        .finish = [&has_symbol](Command&) -> Result<void> {
            // The flag decides, not the text, so `body ""` passes with an empty symbol.
            // `parse_impact_args` differs: it refuses an empty target.
            if (has_symbol) return success();
            return usage_error("'body' command requires a symbol name. Usage: corv body <symbol>");
        },
    };
    return flags::parse_words(words, table);
}

}  // namespace corv::cli
