/*
 * Turns the words after `impact` and `focus` into command structs, or a usage error. Both describe
 * their options as a flag table and hand it to `parse_words`. They differ in where the target may
 * stand: `impact` takes it among the options through the positional handler, while `focus` takes
 * it from the first word and parses just the rest.
 */
#include "cli/parse/impact_commands.h"

#include "cli/parse/flag_table.h"

namespace corv::cli {

using namespace flags;

Result<ImpactCommand> parse_impact_args(std::span<const std::string> words) {
    bool has_target = false;  // the empty word fills the slot too
    // Not static, unlike the table in `parse_focus_args`: the positional handler holds a reference
    // to this call's `has_target`, which a table kept between calls would outlive.
    const Table<ImpactCommand> table{
        .rows =
            {
                number({"--depth", "--max-depth"}, &ImpactCommand::max_depth,
                       {.missing = "--depth requires a value", .bad = "--depth requires a number"}),
                text({"--root"}, &ImpactCommand::root, "--root requires a path"),
            },
        .positional = [&has_target](ImpactCommand& command, const std::string& word) -> Result<void> {
            if (has_target) return usage_error("Unexpected argument '" + word + "'. impact takes one target path.");
            command.target = word;
            has_target = true;
            return success();
        },
        .finish = [](ImpactCommand& command) -> Result<void> {
            // This tests the text, not `has_target`, so `impact ""` is refused here just like
            // `impact` with no word.
            if (command.target.empty()) {
                return usage_error("'impact' command requires a target file path. Usage: corv impact <path>");
            }
            return success();
        },
    };
    return parse_words(words, table);
}

Result<FocusCommand> parse_focus_args(std::span<const std::string> words) {
    if (words.empty()) return usage_error("focus requires a target directory. Usage: corv focus <dir>");
    // Options cannot come before the target: `focus --depth 2 src` stops here, while `focus src
    // --depth 2` goes on.
    if (words.front().starts_with('-')) return usage_error("focus requires a target directory as first argument");
    // After the target only options: every other word is refused.
    static const Table<FocusCommand> table{
        .rows =
            {
                set({"-c", "--consumers"}, &FocusCommand::consumers),
                text({"--root"}, &FocusCommand::root, "--root requires a path"),
                number({"--depth"}, &FocusCommand::max_depth,
                       {.missing = "--depth requires a value", .bad = "Invalid depth value '{}', expected a number"}),
            },
    };
    FocusCommand command;
    command.target = words.front();
    return parse_words(words.subspan(1), table, std::move(command));
}

}  // namespace corv::cli
