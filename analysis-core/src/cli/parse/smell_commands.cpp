#include "cli/parse/smell_commands.h"

#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"
#include "cli/path_checks.h"

namespace corv::cli {

namespace {

Result<std::uint64_t> number_option(WordCursor& cursor, const char* message) {
    auto value = cursor.take_value();
    auto number = value ? parse_unsigned(*value) : std::nullopt;
    if (!number) return usage_error(message);
    return *number;
}

}  // namespace

Result<CrowdCommand> parse_crowd_args(std::span<const std::string> words) {
    CrowdCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "-a" || word == "--auto") {
            command.auto_mode = true;
        } else if (word == "--min-size") {
            auto size = number_option(cursor, "--min-size requires a number");
            if (!size) return size.take_error();
            command.min_size = *size;
        } else if (word == "--limit") {
            auto limit = number_option(cursor, "--limit requires a number");
            if (!limit) return limit.take_error();
            command.limit = *limit;
        } else if (word == "--include-tests") {
            command.include_tests = true;
        } else if (word.starts_with('-')) {
            return unknown_option(word, CrowdCommand::word);
        } else if (!command.pattern && !path_exists(word)) {
            command.pattern = word;
        } else {
            command.roots.push_back(word);
        }
    }
    if (!command.pattern) command.auto_mode = true;
    if (command.roots.empty()) command.roots.emplace_back(".");
    return command;
}

Result<TagmapCommand> parse_tagmap_args(std::span<const std::string> words) {
    if (words.empty()) return usage_error("tagmap requires a keyword. Usage: corv tagmap <keyword>");
    if (words.front().starts_with('-')) return usage_error("tagmap requires a keyword as first argument");
    TagmapCommand command;
    command.keyword = words.front();
    WordCursor cursor(words.subspan(1));
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--include-tests") {
            command.include_tests = true;
        } else if (word == "--limit") {
            auto limit = number_option(cursor, "--limit requires a number");
            if (!limit) return limit.take_error();
            command.limit = *limit;
        } else if (word.starts_with('-')) {
            return unknown_option(word, TagmapCommand::word);
        } else {
            command.roots.push_back(word);
        }
    }
    if (command.roots.empty()) command.roots.emplace_back(".");
    return command;
}

Result<TwinsCommand> parse_twins_args(std::span<const std::string> words) {
    TwinsCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--path") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--path requires a directory");
            command.path = *value;
        } else if (word == "--dead-only") {
            command.dead_only = true;
        } else if (word == "--include-tests") {
            command.include_tests = true;
        } else if (word == "--include-suppressed") {
            command.include_suppressed = true;
        } else if (word == "--ignore-conventions") {
            command.ignore_conventions = true;
        } else if (word.starts_with('-')) {
            return unknown_option(word, TwinsCommand::word);
        } else {
            command.path = word;
        }
    }
    return command;
}

Result<SniffCommand> parse_sniff_args(std::span<const std::string> words) {
    SniffCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--path") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--path requires a directory");
            command.path = *value;
        } else if (word == "--dead-only") {
            command.dead_only = true;
        } else if (word == "--twins-only") {
            command.twins_only = true;
        } else if (word == "--crowds-only") {
            command.crowds_only = true;
        } else if (word == "--include-tests") {
            command.include_tests = true;
        } else if (word == "--min-crowd-size") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--min-crowd-size requires a number");
            auto size = parse_unsigned(*value);
            if (!size) return usage_error("Invalid number for --min-crowd-size: " + *value);
            command.min_crowd_size = *size;
        } else if (word.starts_with('-')) {
            return unknown_option(word, SniffCommand::word);
        } else {
            command.path = word;
        }
    }
    return command;
}

Result<CoverageCommand> parse_coverage_args(std::span<const std::string> words) {
    CoverageCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--handlers" || word == "--handlers-only") {
            command.handlers_only = true;
        } else if (word == "--events" || word == "--events-only") {
            command.events_only = true;
        } else if (word == "--tests") {
            command.tests = true;
        } else if (word == "--gaps") {
            command.gaps = true;
        } else if (word == "--min-severity") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--min-severity requires a value (critical/high/medium/low)");
            command.min_severity = *value;
        } else if (word.starts_with('-')) {
            return unknown_option(word, CoverageCommand::word);
        } else {
            command.roots.push_back(word);
        }
    }
    if (command.roots.empty()) command.roots.emplace_back(".");
    return command;
}

}  // namespace corv::cli
