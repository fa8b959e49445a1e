/*
 * Turns the words of `find`, `occurrences` and `findings` into filled records, or into the first
 * usage error met. Each parser declares a table and hands it to parse_words, which applies rows
 * and positional rules in the order typed and runs `finish` after the last word. The tables are
 * static, built on the first call and shared by later ones; this works because their lambdas
 * capture no per-call state and write only to the record they are passed.
 */
#include "cli/parse/find_commands.h"

#include <string>
#include <vector>

#include "cli/parse/flag_table.h"
#include "common/text/unicode.h"

namespace corv::cli {

using namespace flags;

// `--symbol` and `--pattern` fill the same field, so the later one wins: `--symbol a --pattern b`
// leaves "b". A text option takes the next word even when it looks like an option, so `--file
// --dead` sets file to "--dead" and leaves the dead switch off.
Result<FindCommand> parse_find_args(std::span<const std::string> words) {
    static const Table<FindCommand> table{
        .rows =
            {
                text({"-s", "--symbol"}, &FindCommand::symbol, "--symbol requires a pattern"),
                text({"--pattern"}, &FindCommand::symbol, "--pattern requires a pattern (alias for --symbol)"),
                text({"-f", "--file"}, &FindCommand::file, "--file requires a pattern"),
                text({"--impact"}, &FindCommand::impact, "--impact requires a file path"),
                text({"--similar"}, &FindCommand::similar, "--similar requires a symbol name"),
                text({"--lang"}, &FindCommand::lang, "--lang requires a language"),
                number({"--limit"}, &FindCommand::limit,
                       {.missing = "--limit requires a number", .bad = "--limit requires a number"}),
                number({"--offset"}, &FindCommand::offset,
                       {.missing = "--offset requires a number", .bad = "--offset requires a number"}),
                set({"--or"}, &FindCommand::or_mode),
                set({"--literal"}, &FindCommand::literal),
                set({"--dead"}, &FindCommand::dead),
                set({"--exported"}, &FindCommand::exported),
                set({"--whole-token"}, &FindCommand::whole_token),
                set({"--group-by-file"}, &FindCommand::group_by_file),
                set({"--count-only", "--slim"}, &FindCommand::count_only),
            },
        .positional = append_to(&FindCommand::queries),
        // The query that leads (the first positional word, else the first
        // option of symbol, file, similar, impact) must not be blank.
        .finish = [](FindCommand& command) -> Result<void> {
            // Stays null when no query was given at all, and that is accepted: `find --dead`
            // passes both checks below.
            const std::string* primary = nullptr;
            if (!command.queries.empty()) {
                primary = &command.queries.front();
            } else {
                // Pointers to the optionals let one loop walk four fields without copying them.
                // The test is presence, not content, so `--symbol ""` is chosen here and then
                // refused as blank.
                for (const auto* candidate : {&command.symbol, &command.file, &command.similar, &command.impact}) {
                    if (*candidate) {
                        primary = &**candidate;
                        break;
                    }
                }
            }
            // Only the leading query is held to this: `find foo ""` passes, while `find "" foo`
            // and `find " "` are refused.
            if (primary && text::trim(*primary).empty()) return usage_error("Error: Query cannot be empty");
            // Matching costs grow with the pattern: a pasted file is refused, not searched for.
            constexpr std::size_t kMaxQueryBytes = 4096;
            // The size limit, unlike the blank check, covers every positional query and all four
            // pattern options, so a short first word cannot bring a huge second one along. The
            // pointers refer into `command`, which must not change while they are in use.
            std::vector<const std::string*> given;
            for (const std::string& query : command.queries) given.push_back(&query);
            for (const auto* option : {&command.symbol, &command.file, &command.similar, &command.impact}) {
                if (*option) given.push_back(&**option);
            }
            for (const std::string* query : given) {
                // Counts bytes, not characters: 4096 passes and 4097 is refused, and 2049 two-byte
                // letters make 4098. The message spells the limit out as text, so it has to change
                // together with kMaxQueryBytes.
                if (query->size() > kMaxQueryBytes) {
                    return usage_error("Error: Query is " + std::to_string(query->size()) +
                                       " bytes long; at most 4096 are allowed");
                }
            }
            return success();
        },
    };
    return parse_words(words, table);
}

Result<OccurrencesCommand> parse_occurrences_args(std::span<const std::string> words) {
    static const Table<OccurrencesCommand> table{
        .rows =
            {
                repeated({"--root"}, &OccurrencesCommand::roots, "--root requires a path"),
                set({"--slim", "--count-only"}, &OccurrencesCommand::count_only),
                number({"--limit"}, &OccurrencesCommand::limit,
                       {.missing = "--limit requires a number", .bad = "--limit requires a number"}),
                number({"--offset"}, &OccurrencesCommand::offset,
                       {.missing = "--offset requires a number", .bad = "--offset requires a number"}),
                set({"--whole-token"}, &OccurrencesCommand::whole_token),
                set({"--group-by-file"}, &OccurrencesCommand::group_by_file),
            },
        // One identifier; an empty word leaves the slot open.
        .positional = [](OccurrencesCommand& command, const std::string& word) -> Result<void> {
            // A non-empty ident marks the slot as taken: `occurrences foo bar` is refused naming
            // "bar", while `occurrences "" foo` ends with "foo".
            if (!command.ident.empty()) {
                return usage_error("Unexpected argument '" + word + "'. occurrences takes one identifier.");
            }
            command.ident = word;
            return success();
        },
        .finish = [](OccurrencesCommand& command) -> Result<void> {
            // Trims only for the test, so an identifier of blanks is refused but an accepted one
            // keeps its spaces as typed.
            if (text::trim(command.ident).empty()) {
                return usage_error("'occurrences' command requires an identifier. Usage: corv occurrences <ident>");
            }
            return success();
        },
    };
    return parse_words(words, table);
}

// Every positional word is a root, and with none the list becomes ".": `findings --summary` yields
// the single root "." with summary on.
Result<FindingsCommand> parse_findings_args(std::span<const std::string> words) {
    static const Table<FindingsCommand> table{
        .rows = {set({"--summary"}, &FindingsCommand::summary)},
        .positional = append_to(&FindingsCommand::roots),
        .finish = default_to_current_dir(&FindingsCommand::roots),
    };
    return parse_words(words, table);
}

}  // namespace corv::cli
