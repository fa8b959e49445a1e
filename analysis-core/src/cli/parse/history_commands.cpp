/*
 * Parses the words of `diff` and `dist`, whose required values may come from an option or from a
 * bare word. Each parser keeps a local flag that both routes set and that the positional rule and
 * the final check read. Because rows and lambdas refer to that flag, the tables are built anew in
 * each call; a static table would keep a reference to a local of the first call.
 */
#include "cli/parse/history_commands.h"

#include "cli/parse/flag_table.h"
#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"

namespace corv::cli {

namespace {

// A required text option whose field has no "unset" of its own: `given`
// records that it was read (a positional word may fill it too).
template <class Command>
flags::Row<Command> required_text(std::string_view name, std::string Command::*field, std::string missing,
                                  bool& given) {
    // `given` is captured by reference, so the flag must outlive the row, while the field pointer
    // and the message are copied into it.
    return flags::custom<Command>({name}, [field, missing, &given](Command& command, WordCursor& cursor,
                                                                   const std::string&) -> Result<void> {
        auto value = cursor.take_value();
        if (!value) return usage_error(missing);
        command.*field = std::move(*value);
        // Set only once a value was read. An empty value counts as given, which a test of the
        // string itself could not tell from a missing one.
        given = true;
        return success();
    });
}

}  // namespace

Result<DiffCommand> parse_diff_args(std::span<const std::string> words) {
    using Command = DiffCommand;
    bool since_given = false;
    const flags::Table<Command> table{
        .rows =
            {
                required_text<Command>("--since", &Command::since, "--since requires a snapshot ID or path",
                                        since_given),
                flags::text({"--to"}, &Command::to, "--to requires a snapshot ID or path"),
                flags::set({"--jsonl"}, &Command::jsonl),
                flags::set({"--changed-files"}, &Command::changed_files),
                flags::set({"--problems-only"}, &Command::problems_only),
                flags::set({"--auto-scan-base"}, &Command::auto_scan_base),
            },
        // The revision to compare from, then the one to compare to.
        .positional = [&since_given](Command& command, const std::string& word) -> Result<void> {
            // `diff a b` compares from "a" to "b". An option fills its slot first, so after
            // `--since a` the word "b" goes to `to`, and after `--to b` the word "a" still goes to
            // `since`. A third value, as in `diff a b c`, is refused by name.
            if (!since_given) {
                command.since = word;
                since_given = true;
            } else if (!command.to) {
                command.to = word;
            } else {
                return usage_error("Unexpected argument '" + word + "'. diff takes at most two snapshot IDs.");
            }
            return success();
        },
        .finish = [&since_given](Command&) -> Result<void> {
            // Only the starting snapshot is required: `diff a` passes, `diff --to b` does not.
            if (since_given) return success();
            return usage_error(
                "'diff' command requires a snapshot ID to compare from.\nUsage: corv diff --since <snapshot-id> "
                "[--to <snapshot-id>]");
        },
    };
    return flags::parse_words(words, table);
}

Result<DistCommand> parse_dist_args(std::span<const std::string> words) {
    using Command = DistCommand;
    bool src_given = false;
    const flags::Table<Command> table{
        .rows =
            {
                required_text<Command>("--src", &Command::src, "--src requires a directory path", src_given),
                flags::repeated({"--source-map"}, &Command::source_maps, "--source-map requires a path"),
                flags::text({"--report"}, &Command::report, "--report requires a file path"),
            },
        // A first source map, then the source directory.
        .positional = [&src_given](Command& command, const std::string& word) -> Result<void> {
            // `dist main.js.map src` fills the map, then the directory. A list already filled by
            // `--source-map` sends the first bare word to `src`, and after `--src src` the word
            // "dist/" becomes the map. Further bare words are refused, so more maps need the
            // repeated option.
            if (command.source_maps.empty()) {
                command.source_maps.push_back(word);
            } else if (!src_given) {
                command.src = word;
                src_given = true;
            } else {
                return usage_error("Unexpected argument '" + word +
                                   "'. dist takes --src, repeated --source-map, and optional --report.");
            }
            return success();
        },
        .finish = [&src_given](Command& command) -> Result<void> {
            // Checked before the source directory, so a bare `dist`, which lacks both, reports the
            // missing source map.
            if (command.source_maps.empty()) {
                return usage_error(
                    "'dist' command requires at least one --source-map <path>. Usage: corv dist --src src/ "
                    "--source-map dist/ or corv dist --src src/ --source-map dist/main.js.map --source-map "
                    "dist/chunks/");
            }
            if (!src_given) {
                return usage_error(
                    "'dist' command requires --src <dir>. Usage: corv dist --src src/ --source-map dist/main.js.map");
            }
            return success();
        },
    };
    return flags::parse_words(words, table);
}

}  // namespace corv::cli
