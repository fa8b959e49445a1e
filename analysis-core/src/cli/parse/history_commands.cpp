#include "cli/parse/history_commands.h"

#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"

namespace corv::cli {

Result<DiffCommand> parse_diff_args(std::span<const std::string> words) {
    DiffCommand command;
    std::optional<std::string> since;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--since") {
            since = cursor.take_value();
            if (!since) return usage_error("--since requires a snapshot ID or path");
        } else if (word == "--to") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--to requires a snapshot ID or path");
            command.to = *value;
        } else if (word == "--jsonl") {
            command.jsonl = true;
        } else if (word == "--changed-files") {
            command.changed_files = true;
        } else if (word == "--problems-only") {
            command.problems_only = true;
        } else if (word == "--auto-scan-base") {
            command.auto_scan_base = true;
        } else if (word.starts_with('-')) {
            return unknown_option(word, DiffCommand::word);
        } else if (!since) {
            since = word;
        } else if (!command.to) {
            command.to = word;
        } else {
            return usage_error("Unexpected argument '" + word + "'. diff takes at most two snapshot IDs.");
        }
    }
    if (!since) {
        return usage_error(
            "'diff' command requires a snapshot ID to compare from.\nUsage: corv diff --since <snapshot-id> "
            "[--to <snapshot-id>]");
    }
    command.since = *since;
    return command;
}

Result<DistCommand> parse_dist_args(std::span<const std::string> words) {
    DistCommand command;
    std::optional<std::string> src;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--src") {
            src = cursor.take_value();
            if (!src) return usage_error("--src requires a directory path");
        } else if (word == "--source-map") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--source-map requires a path");
            command.source_maps.push_back(*value);
        } else if (word == "--report") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--report requires a file path");
            command.report = *value;
        } else if (word.starts_with('-')) {
            return unknown_option(word, DistCommand::word);
        } else if (command.source_maps.empty()) {
            command.source_maps.push_back(word);
        } else if (!src) {
            src = word;
        } else {
            return usage_error("Unexpected argument '" + word +
                               "'. dist takes --src, repeated --source-map, and optional --report.");
        }
    }
    if (command.source_maps.empty()) {
        return usage_error(
            "'dist' command requires at least one --source-map <path>. Usage: corv dist --src src/ --source-map "
            "dist/ or corv dist --src src/ --source-map dist/main.js.map --source-map dist/chunks/");
    }
    if (!src) {
        return usage_error(
            "'dist' command requires --src <dir>. Usage: corv dist --src src/ --source-map dist/main.js.map");
    }
    command.src = *src;
    return command;
}

}  // namespace corv::cli
