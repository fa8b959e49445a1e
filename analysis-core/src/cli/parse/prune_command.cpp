/*
 * Parses the options of `prune-old-artifacts` through a static flag table. The root may be given
 * by `--root` or as a plain word, and both write the same optional field.
 */
#include "cli/parse/prune_command.h"

#include "cli/parse/flag_table.h"

namespace corv::cli {

using namespace flags;

Result<PruneOldArtifactsCommand> parse_prune_old_artifacts_args(std::span<const std::string> words) {
    static const Table<PruneOldArtifactsCommand> table{
        .rows =
            {
                number({"--keep"}, &PruneOldArtifactsCommand::keep,
                       {.missing = "--keep requires N", .bad = "--keep requires a positive number"}),
                text({"--root"}, &PruneOldArtifactsCommand::root, "--root requires PATH"),
                set({"--include-sub"}, &PruneOldArtifactsCommand::include_sub),
                set({"--apply"}, &PruneOldArtifactsCommand::apply),
            },
        // One root: a second positional word, or one after `--root`, is refused too.
        .positional = [](PruneOldArtifactsCommand& command, const std::string& word) -> Result<void> {
            // Presence is tested, not text, so even an empty word fills the slot. In `a b`, `a`
            // becomes the root and `b` is reported as an unknown option.
            if (command.root) return unknown_option(word, PruneOldArtifactsCommand::word);
            command.root = word;
            return success();
        },
    };
    return parse_words(words, table);
}

}  // namespace corv::cli
