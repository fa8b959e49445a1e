/*
 * Parses the words of the summary commands and of the report into their structs through tables run
 * by parse_words. Commands that accept nothing but paths share one template, and the others add
 * option rows or their own positional handler. Where paths is a list, a finish step supplies the
 * current directory; the single path of `info` gets no such default.
 */
#include "cli/parse/summary_commands.h"

#include "cli/parse/flag_table.h"

namespace corv::cli {

namespace {

using namespace flags;

// Commands without options: every word not beginning with '-' is a path.
template <class Command>
Result<Command> parse_paths_only(std::span<const std::string> words) {
    // Each Command type gets its own static table, since the template is instantiated per type.
    // The type needs a `paths` member that append_to and default_to_current_dir can work on.
    static const Table<Command> table{
        .positional = append_to(&Command::paths),
        .finish = default_to_current_dir(&Command::paths),
    };
    return parse_words(words, table);
}

}  // namespace

Result<RoutesCommand> parse_routes_args(std::span<const std::string> words) {
    // `--path` and the positional words fill different members. `routes --path api` sets path to
    // "api" and adds nothing to paths, so the default for paths still applies.
    static const Table<RoutesCommand> table{
        .rows =
            {
                text({"--framework"}, &RoutesCommand::framework, "--framework requires a value"),
                text({"--path"}, &RoutesCommand::path, "--path requires a value"),
            },
        .positional = append_to(&RoutesCommand::paths),
        .finish = default_to_current_dir(&RoutesCommand::paths),
    };
    return parse_words(words, table);
}

Result<InsightsCommand> parse_insights_args(std::span<const std::string> words) {
    return parse_paths_only<InsightsCommand>(words);
}

Result<ManifestsCommand> parse_manifests_args(std::span<const std::string> words) {
    return parse_paths_only<ManifestsCommand>(words);
}

Result<InfoCommand> parse_info_args(std::span<const std::string> words) {
    static const Table<InfoCommand> table{
        // The last positional word is the path.
        .positional = [](InfoCommand& command, const std::string& word) -> Result<void> {
            // Plain assignment, so `info a b` ends with "b" and reports no error. Without a
            // positional word path stays empty.
            command.path = word;
            return success();
        },
    };
    return parse_words(words, table);
}

Result<ReportCommand> parse_report_args(std::span<const std::string> words) {
    // The port limit 65535 is the largest value a uint16_t can hold, which keeps a number such as
    // 70000 from being cut down to fit the field. `--port` does not turn on serve; the two are
    // stored separately.
    static const Table<ReportCommand> table{
        .rows =
            {
                text({"-o", "--output"}, &ReportCommand::output, "--output requires a file path"),
                number({"--port"}, &ReportCommand::port,
                       {.missing = "--port requires a number", .bad = "--port requires a number"}, 65535),
                set({"--serve"}, &ReportCommand::serve),
                text({"--editor"}, &ReportCommand::editor, "--editor requires a value"),
                custom<ReportCommand>({"--format"},
                                      [](ReportCommand&, WordCursor&, const std::string&) -> Result<void> {
                                          // The row exists only to answer `--format` with
                                          // directions to other output. It fails at once, so the
                                          // format value that follows is never read.
                                          return usage_error(
                                              "`corv report --format` is not supported. `corv report` writes HTML "
                                              "plus cached artifacts; use `corv findings` or the saved JSON artifacts "
                                              "for machine-readable output.");
                                      }),
            },
        .positional = append_to(&ReportCommand::paths),
        .finish = default_to_current_dir(&ReportCommand::paths),
    };
    return parse_words(words, table);
}

}  // namespace corv::cli
