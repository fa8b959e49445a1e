/*
 * Parses the commands that show a repository or part of it, mostly by static tables given to
 * parse_words. Handlers take a WordCursor as well as the command, which lets an option consume the
 * word after it when that word is its value. Limits on positional words are enforced in the
 * handlers, by looking at what the command already holds or, for `slice`, at a local flag.
 */
#include "cli/parse/view_commands.h"

#include "cli/parse/flag_table.h"

namespace corv::cli {

namespace {

using namespace flags;

// The optional count of `--summary [N]` and `--top [N]`: taken only when the
// next word does not begin with '-'; `fallback` without one.
Result<std::uint64_t> optional_count(WordCursor& cursor, std::uint64_t fallback, const char* bad) {
    // A following word without a leading '-' is taken as the count even if it was meant as a root.
    // `tree --summary src` therefore fails with the number error, while `tree src --summary`
    // parses.
    auto value = cursor.take_optional_value();
    if (!value) return fallback;
    if (auto number = parse_unsigned(*value)) return *number;
    return usage_error(bad);
}

}  // namespace

// Four ways of asking for limits end in three fields: `--loc` and `--min-loc` share loc_threshold,
// and `--summary` and `--top` share summary. `--loc` and `--min-loc` have separate rows so that an
// error can name the option the user typed.
Result<TreeCommand> parse_tree_args(std::span<const std::string> words) {
    static const Table<TreeCommand> table{
        .rows =
            {
                number({"-L", "--depth"}, &TreeCommand::depth,
                       {.missing = "--depth requires a value", .bad = "--depth requires a number"}),
                number({"--loc"}, &TreeCommand::loc_threshold,
                       {.missing = "--loc requires a value", .bad = "--loc requires a number"}),
                number({"--min-loc"}, &TreeCommand::loc_threshold,
                       {.missing = "--min-loc requires a value", .bad = "--min-loc requires a number"}),
                custom<TreeCommand>({"--summary"},
                                    [](TreeCommand& command, WordCursor& cursor, const std::string&) -> Result<void> {
                                        auto count = optional_count(cursor, 5, "--summary value must be a number");
                                        // Leaves before the command is touched, so a bad count
                                        // never reaches summary.
                                        if (!count) return count.take_error();
                                        command.summary = *count;
                                        return success();
                                    }),
                custom<TreeCommand>({"--top"},
                                    [](TreeCommand& command, WordCursor& cursor, const std::string&) -> Result<void> {
                                        auto count = optional_count(cursor, 50, "--top value must be a number");
                                        if (!count) return count.take_error();
                                        // `--top 20` sets both top and summary to 20. A later bare
                                        // `--summary` puts the count back to 5 but leaves top
                                        // true, because only this handler writes that flag.
                                        command.top = true;
                                        command.summary = *count;
                                        return success();
                                    }),
                text({"--match", "--path"}, &TreeCommand::match_pattern, "--match requires a regex"),
                set({"-H", "--show-hidden"}, &TreeCommand::show_hidden),
                set({"--show-ignored"}, &TreeCommand::show_ignored),
                set({"--find-artifacts"}, &TreeCommand::find_artifacts),
                set({"--files"}, &TreeCommand::files),
            },
        .positional = append_to(&TreeCommand::roots),
        .finish = default_to_current_dir(&TreeCommand::roots),
    };
    return parse_words(words, table);
}

Result<SliceCommand> parse_slice_args(std::span<const std::string> words) {
    // Lives for one call and is shared by the two lambdas below, which capture it by reference.
    bool has_target = false;
    // Not static, unlike the other tables here: its lambdas refer to has_target on this call's
    // stack. A static table would keep the reference of the first call and use it after that
    // variable is gone.
    const Table<SliceCommand> table{
        .rows =
            {
                set({"-c", "--consumers"}, &SliceCommand::consumers),
                text({"--root"}, &SliceCommand::root, "--root requires a path"),
                number({"--depth"}, &SliceCommand::depth,
                       {.missing = "--depth requires a value", .bad = "--depth requires a number"}),
                set({"--rescan"}, &SliceCommand::rescan),
            },
        // One target; an empty word leaves the slot open.
        .positional = [&has_target](SliceCommand& command, const std::string& word) -> Result<void> {
            // Checked before the empty-word test, so once a target is held even an empty extra
            // word is refused.
            if (has_target) return usage_error("Unexpected argument '" + word + "'. slice takes one target path.");
            // An empty word is skipped without an error: `slice "" a.cpp` takes "a.cpp" as the
            // target, and `slice ""` alone ends in the missing-target error below.
            if (!word.empty()) {
                command.target = word;
                has_target = true;
            }
            return success();
        },
        .finish = [&has_target](SliceCommand&) -> Result<void> {
            // The target can stand anywhere among the options, so its absence is known only after
            // the last word.
            if (!has_target) return usage_error("'slice' command requires a target file path. Usage: corv slice <path>");
            return success();
        },
    };
    return parse_words(words, table);
}

Result<ContextCommand> parse_context_args(std::span<const std::string> words) {
    // Neither sorrel flag is set by default, which gives three states: forced on, forced off and
    // not stated. Both bucket spellings fill sorrel_project.
    static const Table<ContextCommand> table{
        .rows =
            {
                set({"--md", "--markdown"}, &ContextCommand::markdown),
                text({"--file"}, &ContextCommand::file, "--file requires a path"),
                text({"--task"}, &ContextCommand::task, "--task requires a value"),
                set({"--full"}, &ContextCommand::full),
                repeated({"--scope"}, &ContextCommand::scopes, "--scope requires a selector or named scope"),
                set({"--changed"}, &ContextCommand::changed),
                // The two sorrel words exclude each other: the later one wins.
                custom<ContextCommand>({"--no-sorrel"}, [](ContextCommand& command, WordCursor&, const std::string&) {
                    command.no_sorrel = true;
                    // Clearing the opposite flag keeps both from being true at once, so
                    // `--with-sorrel --no-sorrel` ends with no_sorrel alone.
                    command.with_sorrel = false;
                    return success();
                }),
                custom<ContextCommand>({"--with-sorrel"},
                                       [](ContextCommand& command, WordCursor&, const std::string&) {
                                           command.with_sorrel = true;
                                           command.no_sorrel = false;
                                           return success();
                                       }),
                text({"--project"}, &ContextCommand::project, "--project requires a path"),
                text({"--sorrel-bucket", "--sorrel-project"}, &ContextCommand::sorrel_project,
                     "--sorrel-project requires a bucket name"),
            },
        // The positional word is the target file, once.
        .positional = [](ContextCommand& command, const std::string& word) -> Result<void> {
            // `--file` fills the same field, so `context --file a.cpp b.cpp` is refused at
            // "b.cpp". The message points to `--task` because unquoted task text arrives here as
            // stray words.
            if (command.file) {
                return usage_error("Unexpected argument '" + word +
                                   "'. Use --task for task text or --file for a target file.");
            }
            command.file = word;
            return success();
        },
    };
    return parse_words(words, table);
}

Result<RepoViewCommand> parse_repo_view_args(std::span<const std::string> words) {
    static const Table<RepoViewCommand> table{
        .positional = [](RepoViewCommand& command, const std::string& word) -> Result<void> {
            // Tests whether a project is set, not whether it has text, so unlike in `slice` an
            // empty word counts as the one allowed argument. With no word at all project stays
            // empty.
            if (command.project) {
                return usage_error("Unexpected argument '" + word + "'. repo-view takes at most one project path.");
            }
            command.project = word;
            return success();
        },
    };
    return parse_words(words, table);
}

}  // namespace corv::cli
