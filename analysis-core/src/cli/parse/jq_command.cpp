/*
 * Decides whether a word is a jq filter and parses a command line that starts with one.
 * `parse_jq_query` runs the same test on the first word, then walks the remaining words in one
 * loop, filling a `JqCommand`. The first bad word ends the walk with a usage error, and a help
 * word ends it with a `HelpCommand`.
 */
#include "cli/parse/jq_command.h"

#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"
#include "cli/path_checks.h"
#include "common/text/unicode.h"

namespace corv::cli {

bool looks_like_jq_filter(std::string_view text) {
    std::string_view trimmed = text::trim(text);
    if (trimmed.empty()) return false;
    if (trimmed.front() == '[' || trimmed.front() == '{') return true;
    if (trimmed.front() != '.') return false;
    if (trimmed.starts_with("./") || trimmed.starts_with(".\\")) return false;
    // A bracket or pipe settles it without touching the file system: `.files | length` is a filter
    // even if an entry of that name exists. A plain `.files` goes on to the path test below.
    if (trimmed.find_first_of("[|") != std::string_view::npos) return true;
    return !path_exists(std::string(trimmed));
}

Result<std::variant<JqCommand, HelpCommand>> parse_jq_query(std::span<const std::string> words) {
    JqCommand command;
    // The caller must pass at least one word, since `front()` on an empty span is undefined.
    command.filter = words.front();
    // Checked again here: a file of the filter's name may have appeared since routing.
    if (!looks_like_jq_filter(command.filter)) {
        return usage_error("Expected jq filter expression, got: '" + command.filter + "'");
    }
    WordCursor cursor(words.subspan(1));
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "-r" || word == "--raw-output") {
            command.raw_output = true;
        } else if (word == "-c" || word == "--compact-output") {
            command.compact_output = true;
        } else if (word == "-e" || word == "--exit-status") {
            command.exit_status = true;
        } else if (word == "--arg" || word == "--argjson") {
            // Both words are checked for before either is taken, so `--arg name` at the end of the
            // line is an error, not a half-read pair.
            if (cursor.remaining() < 2) {
                return usage_error(word == "--arg" ? "--arg requires a name and value"
                                                   : "--argjson requires a name and JSON value");
            }
            // Two statements fix the order, name first; as two arguments of one call they could be
            // evaluated either way round. The words are taken whatever they look like, so in
            // `--arg x -r` the value is `-r`.
            std::string name = cursor.next();
            std::string value = cursor.next();
            (word == "--arg" ? command.string_args : command.json_args).emplace_back(std::move(name), std::move(value));
        } else if (word == "--snapshot") {
            auto path = cursor.take_value();
            if (!path) return usage_error("--snapshot requires a path");
            command.snapshot = *path;
        } else if (word == "-h" || word == "--help") {
            // Returns at once: options read so far are dropped and later words are not looked at.
            // An unknown option before `-h` still wins with its error.
            return std::variant<JqCommand, HelpCommand>(HelpCommand{.topic = "jq"});
        } else {
            return usage_error("Unknown option '" + word + "' for jq query mode");
        }
    }
    return std::variant<JqCommand, HelpCommand>(std::move(command));
}

}  // namespace corv::cli
