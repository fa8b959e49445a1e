#include "cli/parse/layoutmap_command.h"

#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"

namespace corv::cli {

Result<LayoutmapCommand> parse_layoutmap_args(std::span<const std::string> words) {
    LayoutmapCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--zindex-only" || word == "--zindex" || word == "--z-index") {
            command.zindex_only = true;
        } else if (word == "--sticky-only" || word == "--sticky") {
            command.sticky_only = true;
        } else if (word == "--grid-only" || word == "--grid") {
            command.grid_only = true;
        } else if (word == "--min-zindex" || word == "--min-z") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--min-zindex requires a value");
            command.min_zindex = parse_signed_i32(*value);
            if (!command.min_zindex) return usage_error("Invalid z-index value '" + *value + "', expected a number");
        } else if (word == "--exclude") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--exclude requires a glob pattern");
            command.exclude.push_back(*value);
        } else if (word == "--root") {
            command.root = cursor.take_value();
            if (!command.root) return usage_error("--root requires a path");
        } else {
            return unknown_option(word, LayoutmapCommand::word);
        }
    }
    return command;
}

}  // namespace corv::cli
