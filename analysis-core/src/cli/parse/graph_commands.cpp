/*
 * Parses the words of the graph query commands, one static table per command, all read by
 * parse_words. The tables share a pattern: switches and options fill named fields, other words are
 * collected as paths, and an empty path list becomes "." once the last word is read. `trace`
 * differs in that its first free word can be the handler. A word that starts with "-" and names no
 * row is refused.
 */
#include "cli/parse/graph_commands.h"

#include "cli/parse/flag_table.h"

namespace corv::cli {

using namespace flags;

// `--with-tests` and `--exclude-tests` write the same field, so the last one typed decides.
// Confidence must match one of the three accepted words exactly; "High" is a usage error. `--top`
// separates two failures: 18446744073709551616 is all digits but one above the largest value and
// gets the range message, while "abc" gets the plain one.
Result<DeadCommand> parse_dead_args(std::span<const std::string> words) {
    static const Table<DeadCommand> table{
        .rows =
            {
                one_of({"--confidence"}, &DeadCommand::confidence, "--confidence requires a value (high, medium, low)",
                       {"high", "medium", "low"}),
                number({"--top"}, &DeadCommand::top,
                       {.missing = "--top requires a number",
                        .bad = "--top requires a number",
                        .out_of_range = "--top {} is out of range (largest: 18446744073709551615)"}),
                set({"--full", "--all"}, &DeadCommand::full),
                text({"--path"}, &DeadCommand::path, "--path requires a pattern"),
                set({"--with-tests"}, &DeadCommand::with_tests),
                set({"--exclude-tests"}, &DeadCommand::with_tests, false),
                set({"--with-helpers"}, &DeadCommand::with_helpers),
                set({"--with-shadows"}, &DeadCommand::with_shadows),
                set({"--with-ambient", "--include-ambient"}, &DeadCommand::with_ambient),
                set({"--with-dynamic", "--include-dynamic"}, &DeadCommand::with_dynamic),
            },
        .positional = append_to(&DeadCommand::paths),
        .finish = default_to_current_dir(&DeadCommand::paths),
    };
    return parse_words(words, table);
}

// `--path` fills a single pattern of its own and does not count as a positional path: `cycles
// --path x` still ends with paths holding ".".
Result<CyclesCommand> parse_cycles_args(std::span<const std::string> words) {
    static const Table<CyclesCommand> table{
        .rows =
            {
                text({"--path"}, &CyclesCommand::path, "--path requires a pattern"),
                set({"--breaking-only"}, &CyclesCommand::breaking_only),
                set({"--explain"}, &CyclesCommand::explain),
                set({"--legacy"}, &CyclesCommand::legacy),
            },
        .positional = append_to(&CyclesCommand::paths),
        .finish = default_to_current_dir(&CyclesCommand::paths),
    };
    return parse_words(words, table);
}

// The handler can come from `--handler` or from the first free word. The positional rule picks the
// string to assign to: the handler while it is empty, otherwise a root appended at that moment, so
// no stray empty root is added. `trace save src` gives handler "save" and the root "src", as does
// `trace --handler save src`.
Result<TraceCommand> parse_trace_args(std::span<const std::string> words) {
    static const Table<TraceCommand> table{
        .rows = {text({"--handler"}, &TraceCommand::handler, "--handler requires a value")},
        // The first positional word is the handler while none is set; the rest are roots.
        .positional = [](TraceCommand& command, const std::string& word) -> Result<void> {
            (command.handler.empty() ? command.handler : command.roots.emplace_back()) = word;
            return success();
        },
        .finish = [](TraceCommand& command) -> Result<void> {
            // An empty string stands for "not given" here, so `--handler ""` alone is refused too.
            if (command.handler.empty()) {
                return usage_error("trace requires a handler name. Usage: corv trace <handler> [ROOTS...]");
            }
            // A table has one `finish` hook, so the shared default is built and called in place
            // after the handler check: `trace save` ends with the root ".".
            return default_to_current_dir(&TraceCommand::roots)(command);
        },
    };
    return parse_words(words, table);
}

// The number message quotes the value: `--limit ten` gives "Invalid limit value: ten". No range
// message is set, so a number too large to store gets that same text. The paired spellings, such
// as `--missing` and `--missing-only`, set one field.
Result<CommandsCommand> parse_commands_args(std::span<const std::string> words) {
    static const Table<CommandsCommand> table{
        .rows =
            {
                text({"--name"}, &CommandsCommand::name, "--name requires a pattern"),
                number({"--limit"}, &CommandsCommand::limit,
                       {.missing = "--limit requires a number", .bad = "Invalid limit value: {}"}),
                set({"--missing", "--missing-only"}, &CommandsCommand::missing_only),
                set({"--unused", "--unused-only"}, &CommandsCommand::unused_only),
                set({"--no-duplicates"}, &CommandsCommand::no_duplicates),
                set({"--no-dynamic-imports"}, &CommandsCommand::no_dynamic_imports),
            },
        .positional = append_to(&CommandsCommand::paths),
        .finish = default_to_current_dir(&CommandsCommand::paths),
    };
    return parse_words(words, table);
}

// The switches are independent and may be combined: `events --ghost --races` turns both on.
// Singular and plural spellings are equal, and repeating one changes nothing.
Result<EventsCommand> parse_events_args(std::span<const std::string> words) {
    static const Table<EventsCommand> table{
        .rows =
            {
                set({"--ghost", "--ghosts"}, &EventsCommand::ghosts),
                set({"--orphan", "--orphans"}, &EventsCommand::orphans),
                set({"--races"}, &EventsCommand::races),
                set({"--fe-sync"}, &EventsCommand::fe_sync),
                set({"--no-duplicates"}, &EventsCommand::no_duplicates),
                set({"--no-dynamic-imports"}, &EventsCommand::no_dynamic_imports),
            },
        .positional = append_to(&EventsCommand::paths),
        .finish = default_to_current_dir(&EventsCommand::paths),
    };
    return parse_words(words, table);
}

// With no rows, every word that starts with "-" is refused as an unknown option and every other
// word is a path.
Result<PipelinesCommand> parse_pipelines_args(std::span<const std::string> words) {
    static const Table<PipelinesCommand> table{
        .positional = append_to(&PipelinesCommand::paths),
        .finish = default_to_current_dir(&PipelinesCommand::paths),
    };
    return parse_words(words, table);
}

// The switches only turn fields on, and no combination is checked here: `lint --ts --react` sets
// both and leaves the path at ".".
Result<LintCommand> parse_lint_args(std::span<const std::string> words) {
    static const Table<LintCommand> table{
        .rows =
            {
                set({"--entrypoints"}, &LintCommand::entrypoints),
                set({"--fail"}, &LintCommand::fail),
                set({"--sarif"}, &LintCommand::sarif),
                set({"--tauri"}, &LintCommand::tauri),
                set({"--deep"}, &LintCommand::deep),
                set({"--ts"}, &LintCommand::ts),
                set({"--react"}, &LintCommand::react),
                set({"--memory"}, &LintCommand::memory),
                set({"--no-duplicates"}, &LintCommand::no_duplicates),
                set({"--no-dynamic-imports"}, &LintCommand::no_dynamic_imports),
            },
        .positional = append_to(&LintCommand::paths),
        .finish = default_to_current_dir(&LintCommand::paths),
    };
    return parse_words(words, table);
}

}  // namespace corv::cli
