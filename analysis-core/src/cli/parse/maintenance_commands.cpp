#include "cli/parse/maintenance_commands.h"

#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"

namespace corv::cli {

namespace {

// `zombie` and `health`: `--include-tests` and roots.
template <class Command>
Result<Command> parse_roots_and_tests(std::span<const std::string> words) {
    Command command;
    for (const std::string& word : words) {
        if (word == "--include-tests") {
            command.include_tests = true;
        } else if (word.starts_with("--")) {
            return unknown_option(word, Command::word);
        } else {
            command.roots.push_back(word);
        }
    }
    return command;
}

}  // namespace

Result<HotspotsCommand> parse_hotspots_args(std::span<const std::string> words) {
    HotspotsCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--min" || word == "--limit") {
            const bool is_min = word == "--min";
            auto value = cursor.take_value();
            if (!value) return usage_error(is_min ? "--min requires a value" : "--limit requires a value");
            auto number = parse_unsigned(*value);
            if (!number) {
                return usage_error(std::string(is_min ? "Invalid min value '" : "Invalid limit value '") + *value +
                                   "', expected a number");
            }
            (is_min ? command.min : command.limit) = *number;
        } else if (word == "--root") {
            command.root = cursor.take_value();
            if (!command.root) return usage_error("--root requires a path");
        } else if (word == "--leaves") {
            command.leaves = true;
        } else if (word == "--coupling") {
            command.coupling = true;
        } else {
            return unknown_option(word, HotspotsCommand::word);
        }
    }
    return command;
}

Result<ZombieCommand> parse_zombie_args(std::span<const std::string> words) {
    return parse_roots_and_tests<ZombieCommand>(words);
}

Result<HealthCommand> parse_health_args(std::span<const std::string> words) {
    return parse_roots_and_tests<HealthCommand>(words);
}

Result<AuditCommand> parse_audit_args(std::span<const std::string> words) {
    AuditCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--todos" || word == "-t") {
            command.todos = true;
        } else if (word == "--limit") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--limit requires a numeric value");
            auto limit = parse_unsigned(*value);
            if (!limit) return usage_error("Invalid limit value: " + *value);
            command.limit = *limit;
        } else if (word == "--no-open") {
            command.no_open = true;
        } else if (word == "--include-tests") {
            command.include_tests = true;
        } else if (word == "--stdout") {
            return usage_error(
                "`corv audit` writes markdown reports to an artifact file only. Use `--json` for stdout-oriented "
                "automation.");
        } else if (word.starts_with("--")) {
            return unknown_option(word, AuditCommand::word);
        } else {
            command.roots.push_back(word);
        }
    }
    return command;
}

Result<DoctorCommand> parse_doctor_args(std::span<const std::string> words) {
    DoctorCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--project") {
            command.project = cursor.take_value();
            if (!command.project) return usage_error("--project requires a path");
        } else if (word == "--cache") {
            command.cache = true;
        } else if (word == "--scope") {
            command.scope = true;
        } else if (word == "--list") {
            command.list = true;
        } else if (word == "--fix") {
            command.fix = true;
        } else if (word == "--yes") {
            command.yes = true;
        } else if (word == "--include-tests") {
            command.include_tests = true;
        } else if (word == "--apply-suppressions") {
            command.apply_suppressions = true;
        } else if (word.starts_with("--")) {
            return unknown_option(word, DoctorCommand::word);
        } else {
            command.roots.push_back(word);
        }
    }
    return command;
}

}  // namespace corv::cli
