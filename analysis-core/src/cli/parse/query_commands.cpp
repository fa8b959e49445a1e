#include "cli/parse/query_commands.h"

#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"

namespace corv::cli {

Result<QueryCommand> parse_query_args(std::span<const std::string> words) {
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
    command.target = words[1];
    return command;
}

Result<BodyCommand> parse_body_args(std::span<const std::string> words) {
    BodyCommand command;
    bool has_symbol = false;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--max-lines" || word == "--line-cap") {
            auto value = cursor.take_value();
            auto lines = value ? parse_unsigned(*value) : std::nullopt;
            if (!lines) return usage_error("--max-lines requires a number");
            command.max_lines = *lines;
        } else if (word.starts_with('-')) {
            return unknown_option(word, BodyCommand::word);
        } else if (has_symbol) {
            return usage_error("Unexpected argument '" + word + "'. body takes one symbol name.");
        } else {
            command.symbol = word;
            has_symbol = true;
        }
    }
    if (!has_symbol) return usage_error("'body' command requires a symbol name. Usage: corv body <symbol>");
    return command;
}

}  // namespace corv::cli
