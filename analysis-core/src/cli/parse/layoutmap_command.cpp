/*
 * Parses the `layoutmap` options through one static flag table, whose handlers capture nothing and
 * so can serve repeated calls. The minimum z-index has its own handler because it is a signed
 * 32-bit number; the other options use the shared row builders.
 */
#include "cli/parse/layoutmap_command.h"

#include "cli/parse/flag_table.h"

namespace corv::cli {

using namespace flags;

Result<LayoutmapCommand> parse_layoutmap_args(std::span<const std::string> words) {
    // No positional words: every word that names no option is refused.
    static const Table<LayoutmapCommand> table{
        .rows =
            {
                set({"--zindex-only", "--zindex", "--z-index"}, &LayoutmapCommand::zindex_only),
                set({"--sticky-only", "--sticky"}, &LayoutmapCommand::sticky_only),
                set({"--grid-only", "--grid"}, &LayoutmapCommand::grid_only),
                custom<LayoutmapCommand>(
                    {"--min-zindex", "--min-z"},
                    [](LayoutmapCommand& command, WordCursor& cursor, const std::string&) -> Result<void> {
                        auto value = cursor.take_value();
                        if (!value) return usage_error("--min-zindex requires a value");
                        // The parse result goes straight into the optional field, so an empty
                        // field on the next line means the text was no valid number. With `--min-z
                        // abc` the field is empty and the error quotes `abc`; with `--min-z 10` it
                        // holds 10.
                        command.min_zindex = parse_signed_i32(*value);
                        if (!command.min_zindex) {
                            return usage_error("Invalid z-index value '" + *value + "', expected a number");
                        }
                        return success();
                    }),
                repeated({"--exclude"}, &LayoutmapCommand::exclude, "--exclude requires a glob pattern"),
                text({"--root"}, &LayoutmapCommand::root, "--root requires a path"),
            },
    };
    return parse_words(words, table);
}

}  // namespace corv::cli
