/*
 * Reads the words of two related commands into their structs, using option tables run by
 * parse_words. Both limit the number of positional words and report a surplus one as a usage
 * error, where path-list commands would go on collecting. The limit is kept in the optionals of
 * the command itself, so the static tables hold no state between calls.
 */
#include "cli/parse/suppress_commands.h"

#include "cli/parse/flag_table.h"
#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"

namespace corv::cli {

Result<SuppressCommand> parse_suppress_args(std::span<const std::string> words) {
    // List, clear and remove are independent flags, and kind and symbol are not required here.
    // Which combinations make sense is left to the code that receives the struct.
    static const flags::Table<SuppressCommand> table{
        .rows =
            {
                flags::set({"--list"}, &SuppressCommand::list),
                flags::set({"--clear"}, &SuppressCommand::clear),
                flags::set({"--remove"}, &SuppressCommand::remove),
                flags::text({"--file"}, &SuppressCommand::file, "--file requires a path"),
                flags::text({"--path"}, &SuppressCommand::path, "--path requires a directory"),
                flags::text({"--reason"}, &SuppressCommand::reason, "--reason requires a value"),
            },
        // The kind, then the symbol; a third positional word is refused.
        .positional = [](SuppressCommand& command, const std::string& word) -> Result<void> {
            // The slots fill strictly in order: `suppress twins Foo` gives kind "twins" and symbol
            // "Foo". The test is whether a slot is set, not what it holds, so an empty word uses
            // one up.
            if (!command.kind) {
                command.kind = word;
            } else if (!command.symbol) {
                command.symbol = word;
            } else {
                return usage_error("Unexpected argument '" + word + "'.");
            }
            return success();
        },
    };
    return flags::parse_words(words, table);
}

Result<SuppressionsCommand> parse_suppressions_args(std::span<const std::string> words) {
    using Command = SuppressionsCommand;
    // The two fixture flags write one field, true or false, so they undo each other.
    static const flags::Table<Command> table{
        .rows =
            {
                flags::repeated({"--type"}, &Command::kinds, "--type requires a kind token"),
                flags::custom<Command>({"--type="},
                                       [](Command& command, WordCursor&, const std::string& word) {
                                           // Seven is the length of `--type=`, so `--type=abc`
                                           // adds "abc". The number must change along with the
                                           // option's spelling. Kinds are added as typed, without
                                           // a check or removal of duplicates.
                                           command.kinds.push_back(word.substr(7));
                                           return success();
                                       }),
                flags::set({"--summary"}, &Command::summary),
                flags::set({"--no-fixtures"}, &Command::include_fixtures, false),
                flags::set({"--include-fixtures"}, &Command::include_fixtures),
            },
        .positional = [](Command& command, const std::string& word) -> Result<void> {
            // An empty root after parsing means none was given, as no default is filled in.
            if (command.root) {
                return usage_error("Unexpected positional '" + word + "'. `suppressions` takes at most one ROOT.");
            }
            command.root = word;
            return success();
        },
    };
    return flags::parse_words(words, table);
}

}  // namespace corv::cli
