/*
 * Collects task framings for `prism` from `--task` options and from plain words, which both go
 * through `add_task` into one list in the order typed. The finish step then merges neighbouring
 * repeats and demands that two framings remain. Its count must wait until then, because blank and
 * repeated texts do not count.
 */
#include "cli/parse/prism_command.h"

#include <algorithm>

#include "cli/parse/flag_table.h"
#include "common/text/unicode.h"

namespace corv::cli {

namespace {

using namespace flags;

// A task framing: trimmed; a blank one is dropped.
Result<void> add_task(PrismCommand& command, std::string_view text) {
    // `trim` yields a view into the caller's text, so `emplace_back` has to make an owned copy:
    // the option's value is gone once its handler returns.
    std::string_view task = text::trim(text);
    // A blank framing is no error by itself. `--task " " --task auth` leaves one task and fails
    // later, in the count.
    if (!task.empty()) command.tasks.emplace_back(task);
    return success();
}

}  // namespace

Result<PrismCommand> parse_prism_args(std::span<const std::string> words) {
    static const Table<PrismCommand> table{
        .rows =
            {
                custom<PrismCommand>({"-t", "--task"},
                                     [](PrismCommand& command, WordCursor& cursor, const std::string&) -> Result<void> {
                                         auto value = cursor.take_value();
                                         if (!value) return usage_error("--task requires text");
                                         return add_task(command, *value);
                                     }),
                number({"--limit"}, &PrismCommand::limit,
                       {.missing = "--limit requires a number", .bad = "--limit requires a number"}),
                text({"--project"}, &PrismCommand::project, "--project requires a path"),
                set({"--with-sorrel"}, &PrismCommand::use_sorrel),
                set({"--no-sorrel"}, &PrismCommand::use_sorrel, false),
                // The message names the word as typed.
                custom<PrismCommand>({"--sorrel-project", "--sorrel-bucket"},
                                     [](PrismCommand& command, WordCursor& cursor,
                                        const std::string& word) -> Result<void> {
                                         auto value = cursor.take_value();
                                         if (!value) return usage_error(word + " requires a bucket name");
                                         // Both spellings write the same field, so the later one
                                         // wins. `use_sorrel` is left alone: naming a bucket does
                                         // not undo an earlier `--no-sorrel`.
                                         command.sorrel_project = std::move(*value);
                                         return success();
                                     }),
            },
        .positional = [](PrismCommand& command, const std::string& word) { return add_task(command, word); },
        .finish = [](PrismCommand& command) -> Result<void> {
            // `std::unique` compares neighbours only and `erase` cuts off the leftover tail.
            // `auth`, ` auth ` shrink to one, as they were trimmed before, and are then refused;
            // `auth`, `core`, `auth` stay three. The comparison is exact, so `Auth` and `auth` are
            // different framings.
            command.tasks.erase(std::unique(command.tasks.begin(), command.tasks.end()), command.tasks.end());
            if (command.tasks.size() < 2) {
                return usage_error(
                    "prism requires at least two task framings. Usage: corv prism --task \"auth\" --task \"auth "
                    "core\"");
            }
            return success();
        },
    };
    return parse_words(words, table);
}

}  // namespace corv::cli
