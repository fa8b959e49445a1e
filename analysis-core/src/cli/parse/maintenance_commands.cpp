/*
 * Parses the words of five commands, each through a static flag table that `parse_words` applies
 * to a fresh command. `zombie` and `health` share a template, as their structs have the same two
 * fields. `hotspots` has no positional handler, while the others append positional words to
 * `roots`. None of the tables has a finish step, so empty roots and unusual option combinations go
 * to the caller as they are.
 */
#include "cli/parse/maintenance_commands.h"

#include "cli/parse/flag_table.h"

namespace corv::cli {

namespace {

using namespace flags;

// `zombie` and `health`: `--include-tests` and roots; a word with a single
// leading '-' is a root.
template <class Command>
Result<Command> parse_roots_and_tests(std::span<const std::string> words) {
    // Being static inside a template, this is one table per `Command` type. A type used here needs
    // a bool `include_tests` and a `roots` vector of strings.
    static const Table<Command> table{
        .rows = {set({"--include-tests"}, &Command::include_tests)},
        .positional = append_to(&Command::roots),
        .option_prefix = "--",
    };
    return parse_words(words, table);
}

}  // namespace

// `min` and `limit` are optionals with no default filled in here, so the caller can tell an option
// left out from one given as 0.
Result<HotspotsCommand> parse_hotspots_args(std::span<const std::string> words) {
    // No positional words: every word that names no option is refused.
    static const Table<HotspotsCommand> table{
        .rows =
            {
                number({"--min"}, &HotspotsCommand::min,
                       {.missing = "--min requires a value", .bad = "Invalid min value '{}', expected a number"}),
                number({"--limit"}, &HotspotsCommand::limit,
                       {.missing = "--limit requires a value", .bad = "Invalid limit value '{}', expected a number"}),
                text({"--root"}, &HotspotsCommand::root, "--root requires a path"),
                set({"--leaves"}, &HotspotsCommand::leaves),
                set({"--coupling"}, &HotspotsCommand::coupling),
            },
    };
    return parse_words(words, table);
}

Result<ZombieCommand> parse_zombie_args(std::span<const std::string> words) {
    return parse_roots_and_tests<ZombieCommand>(words);
}

Result<HealthCommand> parse_health_args(std::span<const std::string> words) {
    return parse_roots_and_tests<HealthCommand>(words);
}

Result<AuditCommand> parse_audit_args(std::span<const std::string> words) {
    static const Table<AuditCommand> table{
        .rows =
            {
                set({"--todos", "-t"}, &AuditCommand::todos),
                number({"--limit"}, &AuditCommand::limit,
                       {.missing = "--limit requires a numeric value", .bad = "Invalid limit value: {}"}),
                set({"--no-open"}, &AuditCommand::no_open),
                set({"--include-tests"}, &AuditCommand::include_tests),
                custom<AuditCommand>({"--stdout"}, [](AuditCommand&, WordCursor&, const std::string&) -> Result<void> {
                    // The option has a row just so that it fails with this advice instead of the
                    // general error for an unknown option. It ends the parse wherever it stands
                    // among otherwise valid words.
                    return usage_error(
                        "`corv audit` writes markdown reports to an artifact file only. Use `--json` for "
                        "stdout-oriented automation.");
                }),
            },
        .positional = append_to(&AuditCommand::roots),
        .option_prefix = "--",
    };
    return parse_words(words, table);
}

// The switches are recorded independently and no relation between them is checked: `--yes` without
// `--fix` parses, and `--project` may come together with roots. Whoever handles the command must
// settle such combinations.
Result<DoctorCommand> parse_doctor_args(std::span<const std::string> words) {
    static const Table<DoctorCommand> table{
        .rows =
            {
                text({"--project"}, &DoctorCommand::project, "--project requires a path"),
                set({"--cache"}, &DoctorCommand::cache),
                set({"--scope"}, &DoctorCommand::scope),
                set({"--list"}, &DoctorCommand::list),
                set({"--fix"}, &DoctorCommand::fix),
                set({"--yes"}, &DoctorCommand::yes),
                set({"--include-tests"}, &DoctorCommand::include_tests),
                set({"--apply-suppressions"}, &DoctorCommand::apply_suppressions),
            },
        .positional = append_to(&DoctorCommand::roots),
        .option_prefix = "--",
    };
    return parse_words(words, table);
}

}  // namespace corv::cli
