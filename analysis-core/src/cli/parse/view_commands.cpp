#include "cli/parse/view_commands.h"

#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"

namespace corv::cli {

namespace {

// A value option holding a number: `missing` when it is the last word, `bad`
// when the value is no number.
Result<std::uint64_t> number_value(WordCursor& cursor, const char* missing, const char* bad) {
    auto value = cursor.take_value();
    if (!value) return usage_error(missing);
    if (auto number = parse_unsigned(*value)) return *number;
    return usage_error(bad);
}

// The optional count of `--summary [N]` and `--top [N]`.
Result<std::uint64_t> optional_count(WordCursor& cursor, std::uint64_t fallback, const char* bad) {
    auto value = cursor.take_optional_value();
    if (!value) return fallback;
    if (auto number = parse_unsigned(*value)) return *number;
    return usage_error(bad);
}

}  // namespace

Result<TreeCommand> parse_tree_args(std::span<const std::string> words) {
    TreeCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "-L" || word == "--depth") {
            auto depth = number_value(cursor, "--depth requires a value", "--depth requires a number");
            if (!depth) return depth.take_error();
            command.depth = *depth;
        } else if (word == "--loc") {
            auto loc = number_value(cursor, "--loc requires a value", "--loc requires a number");
            if (!loc) return loc.take_error();
            command.loc_threshold = *loc;
        } else if (word == "--min-loc") {
            auto loc = number_value(cursor, "--min-loc requires a value", "--min-loc requires a number");
            if (!loc) return loc.take_error();
            command.loc_threshold = *loc;
        } else if (word == "--summary") {
            auto count = optional_count(cursor, 5, "--summary value must be a number");
            if (!count) return count.take_error();
            command.summary = *count;
        } else if (word == "--top") {
            auto count = optional_count(cursor, 50, "--top value must be a number");
            if (!count) return count.take_error();
            command.top = true;
            command.summary = *count;
        } else if (word == "--match" || word == "--path") {
            auto pattern = cursor.take_value();
            if (!pattern) return usage_error("--match requires a regex");
            command.match_pattern = *pattern;
        } else if (word == "-H" || word == "--show-hidden") {
            command.show_hidden = true;
        } else if (word == "--show-ignored") {
            command.show_ignored = true;
        } else if (word == "--find-artifacts") {
            command.find_artifacts = true;
        } else if (word == "--files") {
            command.files = true;
        } else if (word.starts_with('-')) {
            return unknown_option(word, TreeCommand::word);
        } else {
            command.roots.push_back(word);
        }
    }
    if (command.roots.empty()) command.roots.emplace_back(".");
    return command;
}

Result<SliceCommand> parse_slice_args(std::span<const std::string> words) {
    SliceCommand command;
    bool has_target = false;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "-c" || word == "--consumers") {
            command.consumers = true;
        } else if (word == "--root") {
            auto root = cursor.take_value();
            if (!root) return usage_error("--root requires a path");
            command.root = *root;
        } else if (word == "--depth") {
            auto depth = number_value(cursor, "--depth requires a value", "--depth requires a number");
            if (!depth) return depth.take_error();
            command.depth = *depth;
        } else if (word == "--rescan") {
            command.rescan = true;
        } else if (word.starts_with('-')) {
            return unknown_option(word, SliceCommand::word);
        } else if (has_target) {
            return usage_error("Unexpected argument '" + word + "'. slice takes one target path.");
        } else if (!word.empty()) {
            command.target = word;
            has_target = true;
        }
    }
    if (!has_target) return usage_error("'slice' command requires a target file path. Usage: corv slice <path>");
    return command;
}

Result<ContextCommand> parse_context_args(std::span<const std::string> words) {
    ContextCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--md" || word == "--markdown") {
            command.markdown = true;
        } else if (word == "--file") {
            auto file = cursor.take_value();
            if (!file) return usage_error("--file requires a path");
            command.file = *file;
        } else if (word == "--task") {
            auto task = cursor.take_value();
            if (!task) return usage_error("--task requires a value");
            command.task = *task;
        } else if (word == "--full") {
            command.full = true;
        } else if (word == "--scope") {
            auto scope = cursor.take_value();
            if (!scope) return usage_error("--scope requires a selector or named scope");
            command.scopes.push_back(*scope);
        } else if (word == "--changed") {
            command.changed = true;
        } else if (word == "--no-sorrel") {
            command.no_sorrel = true;
            command.with_sorrel = false;
        } else if (word == "--with-sorrel") {
            command.with_sorrel = true;
            command.no_sorrel = false;
        } else if (word == "--project") {
            auto project = cursor.take_value();
            if (!project) return usage_error("--project requires a path");
            command.project = *project;
        } else if (word == "--sorrel-bucket" || word == "--sorrel-project") {
            auto bucket = cursor.take_value();
            if (!bucket) return usage_error("--sorrel-project requires a bucket name");
            command.sorrel_project = *bucket;
        } else if (word.starts_with('-')) {
            return unknown_option(word, ContextCommand::word);
        } else if (command.file) {
            return usage_error("Unexpected argument '" + word +
                               "'. Use --task for task text or --file for a target file.");
        } else {
            command.file = word;
        }
    }
    return command;
}

Result<RepoViewCommand> parse_repo_view_args(std::span<const std::string> words) {
    RepoViewCommand command;
    for (const std::string& word : words) {
        if (word.starts_with('-')) return unknown_option(word, RepoViewCommand::word);
        if (command.project) {
            return usage_error("Unexpected argument '" + word + "'. repo-view takes at most one project path.");
        }
        command.project = word;
    }
    return command;
}

}  // namespace corv::cli
