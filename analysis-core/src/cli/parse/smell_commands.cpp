/*
 * Turns the words that follow five commands into filled command structs. Each parser describes its
 * grammar in a static table of option rows, a positional handler and, for some, a finish step, and
 * parse_words applies that table to the words. The tables are built on first use and shared by
 * later calls, so what one run reads must go into the command object, not into a handler. Only
 * parse_tagmap_args looks at a word before handing over to the table.
 */
#include "cli/parse/smell_commands.h"

#include "cli/parse/flag_table.h"
#include "cli/path_checks.h"

namespace corv::cli {

namespace {

using namespace flags;

// The positional word of `twins` and `sniff` replaces the path, as `--path` does.
template <class Command>
Result<void> take_path(Command& command, const std::string& word) {
    // Overwrites whatever path was there, so a repeated positional word is not an error: `twins a
    // b` leaves path at "b".
    command.path = word;
    return success();
}

}  // namespace

// Sorts positional words by asking the file system, so the same command line can parse differently
// in another directory. With an existing `src` and no entry called Button, `crowd src Button`
// gives roots {src} and pattern "Button".
Result<CrowdCommand> parse_crowd_args(std::span<const std::string> words) {
    static const Table<CrowdCommand> table{
        .rows =
            {
                set({"-a", "--auto"}, &CrowdCommand::auto_mode),
                number({"--min-size"}, &CrowdCommand::min_size,
                       {.missing = "--min-size requires a number", .bad = "--min-size requires a number"}),
                number({"--limit"}, &CrowdCommand::limit,
                       {.missing = "--limit requires a number", .bad = "--limit requires a number"}),
                set({"--include-tests"}, &CrowdCommand::include_tests),
            },
        // The first word that names no existing path is the pattern; the others are roots.
        .positional = [](CrowdCommand& command, const std::string& word) -> Result<void> {
            // The pattern test comes first, so once a pattern is held the disk is not asked again
            // and later words become roots even if nothing by that name exists.
            if (!command.pattern && !path_exists(word)) {
                command.pattern = word;
            } else {
                command.roots.push_back(word);
            }
            return success();
        },
        .finish = [](CrowdCommand& command) -> Result<void> {
            // Has to wait until the words are read, since the pattern may come last. A given
            // pattern does not clear auto_mode, so `--auto` together with a pattern leaves both
            // set.
            if (!command.pattern) command.auto_mode = true;
            return default_to_current_dir(&CrowdCommand::roots)(command);
        },
    };
    return parse_words(words, table);
}

// The keyword must be the first word, ahead of the options: `tagmap auth src --limit 5` gives
// keyword "auth", root "src" and limit 5, while `tagmap --limit 5 auth` is refused.
Result<TagmapCommand> parse_tagmap_args(std::span<const std::string> words) {
    // Must precede the next check, because front() on an empty span is undefined behaviour.
    if (words.empty()) return usage_error("tagmap requires a keyword. Usage: corv tagmap <keyword>");
    if (words.front().starts_with('-')) return usage_error("tagmap requires a keyword as first argument");
    static const Table<TagmapCommand> table{
        .rows =
            {
                set({"--include-tests"}, &TagmapCommand::include_tests),
                number({"--limit"}, &TagmapCommand::limit,
                       {.missing = "--limit requires a number", .bad = "--limit requires a number"}),
            },
        .positional = append_to(&TagmapCommand::roots),
        .finish = default_to_current_dir(&TagmapCommand::roots),
    };
    TagmapCommand command;
    command.keyword = words.front();
    // Skips the keyword, which would otherwise be appended to roots, and passes in the command
    // that already holds it.
    return parse_words(words.subspan(1), table, std::move(command));
}

Result<TwinsCommand> parse_twins_args(std::span<const std::string> words) {
    // There is no finish step, so path stays empty when neither `--path` nor a positional word is
    // given, and the code that runs the command has to handle that.
    static const Table<TwinsCommand> table{
        .rows =
            {
                text({"--path"}, &TwinsCommand::path, "--path requires a directory"),
                set({"--dead-only"}, &TwinsCommand::dead_only),
                set({"--include-tests"}, &TwinsCommand::include_tests),
                set({"--include-suppressed"}, &TwinsCommand::include_suppressed),
                set({"--ignore-conventions"}, &TwinsCommand::ignore_conventions),
            },
        .positional = take_path<TwinsCommand>,
    };
    return parse_words(words, table);
}

Result<SniffCommand> parse_sniff_args(std::span<const std::string> words) {
    // The three "only" flags are independent booleans. Nothing here refuses a combination such as
    // `--twins-only --crowds-only`, so the reader of the struct has to give it a meaning.
    static const Table<SniffCommand> table{
        .rows =
            {
                text({"--path"}, &SniffCommand::path, "--path requires a directory"),
                set({"--dead-only"}, &SniffCommand::dead_only),
                set({"--twins-only"}, &SniffCommand::twins_only),
                set({"--crowds-only"}, &SniffCommand::crowds_only),
                set({"--include-tests"}, &SniffCommand::include_tests),
                number({"--min-crowd-size"}, &SniffCommand::min_crowd_size,
                       {.missing = "--min-crowd-size requires a number",
                        .bad = "Invalid number for --min-crowd-size: {}"}),
            },
        .positional = take_path<SniffCommand>,
    };
    return parse_words(words, table);
}

Result<CoverageCommand> parse_coverage_args(std::span<const std::string> words) {
    // The long and short spellings share one field, and the handler and event flags may both be
    // set. Severity is kept as raw text, so a misspelt one passes this parser.
    static const Table<CoverageCommand> table{
        .rows =
            {
                set({"--handlers", "--handlers-only"}, &CoverageCommand::handlers_only),
                set({"--events", "--events-only"}, &CoverageCommand::events_only),
                set({"--tests"}, &CoverageCommand::tests),
                set({"--gaps"}, &CoverageCommand::gaps),
                // Any word: what a severity means is the handler's matter.
                text({"--min-severity"}, &CoverageCommand::min_severity,
                     "--min-severity requires a value (critical/high/medium/low)"),
            },
        .positional = append_to(&CoverageCommand::roots),
        .finish = default_to_current_dir(&CoverageCommand::roots),
    };
    return parse_words(words, table);
}

}  // namespace corv::cli
