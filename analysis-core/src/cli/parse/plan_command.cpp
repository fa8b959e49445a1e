/*
 * Parses the `plan` words through one static flag table: options fill fields, and the remaining
 * words without a leading `--` are collected as targets. A finish step picks the output form once
 * the whole line has been read, since the form switches may come in any order.
 */
#include "cli/parse/plan_command.h"

#include "cli/parse/flag_table.h"

namespace corv::cli {

using namespace flags;

Result<PlanCommand> parse_plan_args(std::span<const std::string> words) {
    static const Table<PlanCommand> table{
        .rows =
            {
                text({"--output", "-o"}, &PlanCommand::output, "--output requires a path"),
                set({"--md", "--markdown"}, &PlanCommand::markdown),
                set({"--script", "--sh"}, &PlanCommand::script),
                set({"--all"}, &PlanCommand::all),
                set({"--no-open"}, &PlanCommand::no_open),
                text({"--target-layout"}, &PlanCommand::target_layout, "--target-layout requires a value"),
                custom<PlanCommand>({"--min-coupling"},
                                    [](PlanCommand& command, WordCursor& cursor, const std::string&) -> Result<void> {
                                        // Two failures are kept apart: no value after the option,
                                        // and a value that does not parse as a decimal number.
                                        auto value = cursor.take_value();
                                        if (!value) return usage_error("--min-coupling requires a number");
                                        // The optional result is stored directly, so an empty
                                        // field means the parse failed. `--min-coupling 0.5`
                                        // stores 0.5; `--min-coupling high` leaves the field empty
                                        // and the command is refused.
                                        command.min_coupling = parse_decimal_float(*value);
                                        if (!command.min_coupling) {
                                            return usage_error("--min-coupling requires a number (0.0-1.0)");
                                        }
                                        return success();
                                    }),
                number({"--max-module-size"}, &PlanCommand::max_module_size,
                       {.missing = "--max-module-size requires a number", .bad = "--max-module-size requires a number"}),
                set({"--include-tests"}, &PlanCommand::include_tests),
            },
        .positional = append_to(&PlanCommand::targets),
        .option_prefix = "--",
        // With no output form chosen the plan is written as Markdown.
        .finish = [](PlanCommand& command) -> Result<void> {
            // `plan src` gets `markdown`, but `plan src --script` keeps it false. The switches do
            // not exclude one another, so `--md --script` leaves both set, and `--all` alone
            // leaves the other two false: code that reads the command must test `all` as well.
            if (!command.markdown && !command.script && !command.all) command.markdown = true;
            return success();
        },
    };
    return parse_words(words, table);
}

}  // namespace corv::cli
