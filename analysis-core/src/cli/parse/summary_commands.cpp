#include "cli/parse/summary_commands.h"

#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"

namespace corv::cli {

namespace {

// Commands without options: every word not beginning with '-' is a path.
template <class Command>
Result<Command> parse_paths_only(std::span<const std::string> words) {
    Command command;
    for (const std::string& word : words) {
        if (word.starts_with('-')) return unknown_option(word, Command::word);
        command.paths.push_back(word);
    }
    if (command.paths.empty()) command.paths.emplace_back(".");
    return command;
}

}  // namespace

Result<RoutesCommand> parse_routes_args(std::span<const std::string> words) {
    RoutesCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--framework") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--framework requires a value");
            command.framework = *value;
        } else if (word == "--path") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--path requires a value");
            command.path = *value;
        } else if (word.starts_with('-')) {
            return unknown_option(word, RoutesCommand::word);
        } else {
            command.paths.push_back(word);
        }
    }
    if (command.paths.empty()) command.paths.emplace_back(".");
    return command;
}

Result<InsightsCommand> parse_insights_args(std::span<const std::string> words) {
    return parse_paths_only<InsightsCommand>(words);
}

Result<ManifestsCommand> parse_manifests_args(std::span<const std::string> words) {
    return parse_paths_only<ManifestsCommand>(words);
}

Result<InfoCommand> parse_info_args(std::span<const std::string> words) {
    InfoCommand command;
    for (const std::string& word : words) {
        if (word.starts_with('-')) return unknown_option(word, InfoCommand::word);
        command.path = word;
    }
    return command;
}

Result<ReportCommand> parse_report_args(std::span<const std::string> words) {
    ReportCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "-o" || word == "--output") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--output requires a file path");
            command.output = *value;
        } else if (word == "--port") {
            auto value = cursor.take_value();
            auto port = value ? parse_unsigned_at_most(*value, 65535) : std::nullopt;
            if (!port) return usage_error("--port requires a number");
            command.port = static_cast<std::uint16_t>(*port);
        } else if (word == "--serve") {
            command.serve = true;
        } else if (word == "--editor") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--editor requires a value");
            command.editor = *value;
        } else if (word == "--format") {
            return usage_error(
                "`corv report --format` is not supported. `corv report` writes HTML plus cached artifacts; use "
                "`corv findings` or the saved JSON artifacts for machine-readable output.");
        } else if (word.starts_with('-')) {
            return unknown_option(word, ReportCommand::word);
        } else {
            command.paths.push_back(word);
        }
    }
    if (command.paths.empty()) command.paths.emplace_back(".");
    return command;
}

}  // namespace corv::cli
