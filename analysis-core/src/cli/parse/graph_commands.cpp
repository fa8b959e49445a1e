#include "cli/parse/graph_commands.h"

#include <utility>

#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"

namespace corv::cli {

namespace {

void default_to_current_dir(std::vector<std::string>& paths) {
    if (paths.empty()) paths.emplace_back(".");
}

// A command whose words are switches and paths only: `switches` names each
// switch word and the flag it sets.
template <class Command>
Result<Command> parse_switches_and_paths(std::span<const std::string> words,
                                         std::initializer_list<std::pair<std::string_view, bool Command::*>> switches) {
    Command command;
    for (const std::string& word : words) {
        bool matched = false;
        for (const auto& [name, flag] : switches) {
            if (word == name) {
                command.*flag = true;
                matched = true;
            }
        }
        if (matched) continue;
        if (word.starts_with('-')) return unknown_option(word, Command::word);
        command.paths.push_back(word);
    }
    default_to_current_dir(command.paths);
    return command;
}

}  // namespace

Result<DeadCommand> parse_dead_args(std::span<const std::string> words) {
    DeadCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--confidence") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--confidence requires a value (high, medium, low)");
            command.confidence = *value;
        } else if (word == "--top") {
            auto value = cursor.take_value();
            auto top = value ? parse_unsigned(*value) : std::nullopt;
            if (!top) return usage_error("--top requires a number");
            command.top = *top;
        } else if (word == "--full" || word == "--all") {
            command.full = true;
        } else if (word == "--path") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--path requires a pattern");
            command.path = *value;
        } else if (word == "--with-tests") {
            command.with_tests = true;
        } else if (word == "--exclude-tests") {
            command.with_tests = false;
        } else if (word == "--with-helpers") {
            command.with_helpers = true;
        } else if (word == "--with-shadows") {
            command.with_shadows = true;
        } else if (word == "--with-ambient" || word == "--include-ambient") {
            command.with_ambient = true;
        } else if (word == "--with-dynamic" || word == "--include-dynamic") {
            command.with_dynamic = true;
        } else if (word.starts_with('-')) {
            return unknown_option(word, DeadCommand::word);
        } else {
            command.paths.push_back(word);
        }
    }
    default_to_current_dir(command.paths);
    return command;
}

Result<CyclesCommand> parse_cycles_args(std::span<const std::string> words) {
    CyclesCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--path") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--path requires a pattern");
            command.path = *value;
        } else if (word == "--breaking-only") {
            command.breaking_only = true;
        } else if (word == "--explain") {
            command.explain = true;
        } else if (word == "--legacy") {
            command.legacy = true;
        } else if (word.starts_with('-')) {
            return unknown_option(word, CyclesCommand::word);
        } else {
            command.paths.push_back(word);
        }
    }
    default_to_current_dir(command.paths);
    return command;
}

Result<TraceCommand> parse_trace_args(std::span<const std::string> words) {
    TraceCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--handler") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--handler requires a value");
            command.handler = *value;
        } else if (word.starts_with('-')) {
            return unknown_option(word, TraceCommand::word);
        } else if (command.handler.empty()) {
            command.handler = word;
        } else {
            command.roots.push_back(word);
        }
    }
    if (command.handler.empty()) return usage_error("trace requires a handler name. Usage: corv trace <handler> [ROOTS...]");
    default_to_current_dir(command.roots);
    return command;
}

Result<CommandsCommand> parse_commands_args(std::span<const std::string> words) {
    CommandsCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--name") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--name requires a pattern");
            command.name = *value;
        } else if (word == "--limit") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--limit requires a number");
            auto limit = parse_unsigned(*value);
            if (!limit) return usage_error("Invalid limit value: " + *value);
            command.limit = *limit;
        } else if (word == "--missing" || word == "--missing-only") {
            command.missing_only = true;
        } else if (word == "--unused" || word == "--unused-only") {
            command.unused_only = true;
        } else if (word == "--no-duplicates") {
            command.no_duplicates = true;
        } else if (word == "--no-dynamic-imports") {
            command.no_dynamic_imports = true;
        } else if (word.starts_with('-')) {
            return unknown_option(word, CommandsCommand::word);
        } else {
            command.paths.push_back(word);
        }
    }
    default_to_current_dir(command.paths);
    return command;
}

Result<EventsCommand> parse_events_args(std::span<const std::string> words) {
    return parse_switches_and_paths<EventsCommand>(words, {
                                                              {"--ghost", &EventsCommand::ghosts},
                                                              {"--ghosts", &EventsCommand::ghosts},
                                                              {"--orphan", &EventsCommand::orphans},
                                                              {"--orphans", &EventsCommand::orphans},
                                                              {"--races", &EventsCommand::races},
                                                              {"--fe-sync", &EventsCommand::fe_sync},
                                                              {"--no-duplicates", &EventsCommand::no_duplicates},
                                                              {"--no-dynamic-imports", &EventsCommand::no_dynamic_imports},
                                                          });
}

Result<PipelinesCommand> parse_pipelines_args(std::span<const std::string> words) {
    return parse_switches_and_paths<PipelinesCommand>(words, {});
}

Result<LintCommand> parse_lint_args(std::span<const std::string> words) {
    return parse_switches_and_paths<LintCommand>(words, {
                                                            {"--entrypoints", &LintCommand::entrypoints},
                                                            {"--fail", &LintCommand::fail},
                                                            {"--sarif", &LintCommand::sarif},
                                                            {"--tauri", &LintCommand::tauri},
                                                            {"--deep", &LintCommand::deep},
                                                            {"--ts", &LintCommand::ts},
                                                            {"--react", &LintCommand::react},
                                                            {"--memory", &LintCommand::memory},
                                                            {"--no-duplicates", &LintCommand::no_duplicates},
                                                            {"--no-dynamic-imports", &LintCommand::no_dynamic_imports},
                                                        });
}

}  // namespace corv::cli
