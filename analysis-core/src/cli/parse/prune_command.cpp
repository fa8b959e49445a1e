#include "cli/parse/prune_command.h"

#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"

namespace corv::cli {

Result<PruneOldArtifactsCommand> parse_prune_old_artifacts_args(std::span<const std::string> words) {
    PruneOldArtifactsCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--keep") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--keep requires N");
            auto keep = parse_unsigned(*value);
            if (!keep) return usage_error("--keep requires a positive number");
            command.keep = *keep;
        } else if (word == "--root") {
            command.root = cursor.take_value();
            if (!command.root) return usage_error("--root requires PATH");
        } else if (word == "--include-sub") {
            command.include_sub = true;
        } else if (word == "--apply") {
            command.apply = true;
        } else if (word.starts_with('-') || command.root) {
            // A second positional word, or one after `--root`, is refused too.
            return unknown_option(word, PruneOldArtifactsCommand::word);
        } else {
            command.root = word;
        }
    }
    return command;
}

}  // namespace corv::cli
