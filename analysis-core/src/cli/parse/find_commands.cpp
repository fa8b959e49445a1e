#include "cli/parse/find_commands.h"

#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"
#include "common/text/unicode.h"

namespace corv::cli {

namespace {

Result<std::uint64_t> number_option(WordCursor& cursor, const char* message) {
    auto value = cursor.take_value();
    if (value) {
        if (auto number = parse_unsigned(*value)) return *number;
    }
    return usage_error(message);
}

Result<std::string> text_option(WordCursor& cursor, const char* missing) {
    auto value = cursor.take_value();
    if (!value) return usage_error(missing);
    return *value;
}

}  // namespace

Result<FindCommand> parse_find_args(std::span<const std::string> words) {
    FindCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        std::optional<std::string>* text_target = nullptr;
        const char* missing = nullptr;
        if (word == "-s" || word == "--symbol") {
            text_target = &command.symbol;
            missing = "--symbol requires a pattern";
        } else if (word == "--pattern") {
            text_target = &command.symbol;
            missing = "--pattern requires a pattern (alias for --symbol)";
        } else if (word == "-f" || word == "--file") {
            text_target = &command.file;
            missing = "--file requires a pattern";
        } else if (word == "--impact") {
            text_target = &command.impact;
            missing = "--impact requires a file path";
        } else if (word == "--similar") {
            text_target = &command.similar;
            missing = "--similar requires a symbol name";
        } else if (word == "--lang") {
            text_target = &command.lang;
            missing = "--lang requires a language";
        }
        if (text_target) {
            auto value = text_option(cursor, missing);
            if (!value) return value.take_error();
            *text_target = std::move(*value);
        } else if (word == "--limit") {
            auto limit = number_option(cursor, "--limit requires a number");
            if (!limit) return limit.take_error();
            command.limit = *limit;
        } else if (word == "--offset") {
            auto offset = number_option(cursor, "--offset requires a number");
            if (!offset) return offset.take_error();
            command.offset = *offset;
        } else if (word == "--or") {
            command.or_mode = true;
        } else if (word == "--literal") {
            command.literal = true;
        } else if (word == "--dead") {
            command.dead = true;
        } else if (word == "--exported") {
            command.exported = true;
        } else if (word == "--whole-token") {
            command.whole_token = true;
        } else if (word == "--group-by-file") {
            command.group_by_file = true;
        } else if (word == "--count-only" || word == "--slim") {
            command.count_only = true;
        } else if (word.starts_with('-')) {
            return unknown_option(word, FindCommand::word);
        } else {
            command.queries.push_back(word);
        }
    }
    const std::string* primary = nullptr;
    if (!command.queries.empty()) {
        primary = &command.queries.front();
    } else {
        for (const auto* candidate : {&command.symbol, &command.file, &command.similar, &command.impact}) {
            if (*candidate) {
                primary = &**candidate;
                break;
            }
        }
    }
    if (primary && text::trim(*primary).empty()) return usage_error("Error: Query cannot be empty");
    return command;
}

Result<OccurrencesCommand> parse_occurrences_args(std::span<const std::string> words) {
    OccurrencesCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--root") {
            auto root = text_option(cursor, "--root requires a path");
            if (!root) return root.take_error();
            command.roots.push_back(std::move(*root));
        } else if (word == "--slim" || word == "--count-only") {
            command.count_only = true;
        } else if (word == "--limit") {
            auto limit = number_option(cursor, "--limit requires a number");
            if (!limit) return limit.take_error();
            command.limit = *limit;
        } else if (word == "--offset") {
            auto offset = number_option(cursor, "--offset requires a number");
            if (!offset) return offset.take_error();
            command.offset = *offset;
        } else if (word == "--whole-token") {
            command.whole_token = true;
        } else if (word == "--group-by-file") {
            command.group_by_file = true;
        } else if (word.starts_with('-')) {
            return unknown_option(word, OccurrencesCommand::word);
        } else if (command.ident.empty()) {
            command.ident = word;
        } else {
            return usage_error("Unexpected argument '" + word + "'. occurrences takes one identifier.");
        }
    }
    if (text::trim(command.ident).empty()) {
        return usage_error("'occurrences' command requires an identifier. Usage: corv occurrences <ident>");
    }
    return command;
}

Result<FindingsCommand> parse_findings_args(std::span<const std::string> words) {
    FindingsCommand command;
    for (const std::string& word : words) {
        if (word == "--summary") {
            command.summary = true;
        } else if (word.starts_with('-')) {
            return unknown_option(word, FindingsCommand::word);
        } else {
            command.roots.push_back(word);
        }
    }
    if (command.roots.empty()) command.roots.emplace_back(".");
    return command;
}

}  // namespace corv::cli
