/*
 * Parses the words of the auto, scan and watch commands. All three collect positional words as
 * roots and fall back to the current directory when there are none, and they share the row
 * builders at the top. Auto and scan use static tables; watch builds its table per call, because
 * its mode rows share a local flag. Rules that span several options are checked in a finish step
 * or through such a flag, not in a single row.
 */
#include "cli/parse/scan_commands.h"

#include "cli/parse/flag_table.h"
#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace {

// `--wait=<seconds>`, the joined form only (`--wait` alone is a switch).
template <class Command>
flags::Row<Command> wait_seconds_row() {
    // The value is part of the word itself, so the cursor is not touched and the next word stays
    // an ordinary one. `--wait=30` gives the text `30` and sets `wait_secs` to 30; `--wait=soon`
    // is refused with the text quoted.
    return flags::custom<Command>({"--wait="}, [](Command& command, WordCursor&, const std::string& word) -> Result<void> {
        std::string_view text = joined_value(word, "--wait=");
        auto value = parse_unsigned(text);
        if (!value) return usage_error("--wait=" + std::string(text) + " must be a non-negative integer");
        command.wait_secs = *value;
        return success();
    });
}

// Accepts 1 to 65535. The upper bound is applied before the cast, so the narrowing cannot lose
// bits: 65536 is refused rather than wrapped to 0. A plain 0 is refused separately.
std::optional<std::uint16_t> watch_port(std::string_view text) {
    auto value = parse_unsigned_at_most(text, 65535);
    if (!value || *value == 0) return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

// A deprecated switch: its warning goes to stderr as the word is read.
flags::Row<AutoCommand> deprecated_feed_row(std::string_view name, std::string warning, bool agent_json) {
    // `warning` is captured by value because the row lives on in a static table after this
    // function has returned.
    return flags::custom<AutoCommand>({name}, [warning, agent_json](AutoCommand& command, WordCursor&,
                                                                    const std::string&) -> Result<void> {
        // Written while parsing is still under way, so it appears even if a later word makes the
        // command fail, and again if the switch is repeated.
        platform::write_stderr(warning);
        command.for_agent_feed = true;
        // Set when asked for and otherwise left alone, so that `--agent-json --for-agent-feed`
        // keeps `agent_json` true in either order.
        if (agent_json) command.agent_json = true;
        return success();
    });
}

}  // namespace

Result<AutoCommand> parse_auto_args(std::span<const std::string> words) {
    using Command = AutoCommand;
    static const flags::Table<Command> table{
        .rows =
            {
                flags::set({"--scan-all"}, &Command::scan_all),
                flags::set({"--full-scan"}, &Command::full_scan),
                deprecated_feed_row("--agent-json",
                                    "warning: --agent-json is deprecated; use `corv context --json` for a raw "
                                    "ContextPack.\n",
                                    true),
                deprecated_feed_row("--for-agent-feed",
                                    "warning: --for-agent-feed is deprecated; use `corv context --json` for an "
                                    "agent-ready ContextPack.\n",
                                    false),
                flags::set({"--no-duplicates"}, &Command::no_duplicates),
                flags::set({"--no-dynamic-imports"}, &Command::no_dynamic_imports),
            },
        .positional = flags::append_to(&Command::roots),
        .finish = flags::default_to_current_dir(&Command::roots),
    };
    return flags::parse_words(words, table);
}

Result<ScanCommand> parse_scan_args(std::span<const std::string> words) {
    using Command = ScanCommand;
    static const flags::Table<Command> table{
        .rows =
            {
                flags::set({"--wait"}, &Command::wait),
                flags::set({"--watch"}, &Command::watch),
                wait_seconds_row<Command>(),
                flags::set({"--replace"}, &Command::replace),
                flags::set({"--scan-all"}, &Command::scan_all),
                flags::set({"--full-scan"}, &Command::full_scan),
            },
        .positional = flags::append_to(&Command::roots),
        .finish = [](Command& command) -> Result<void> {
            if (command.roots.empty()) command.roots.emplace_back(".");
            // This has to wait for the end of the line: in `--wait --watch` the switch that makes
            // `--wait` valid comes second. A row handler that checked at once would refuse it.
            if ((command.replace || command.wait || command.wait_secs) && !command.watch) {
                return usage_error("--replace and --wait only make sense together with --watch.");
            }
            return success();
        },
    };
    return flags::parse_words(words, table);
}

Result<WatchCommand> parse_watch_args(std::span<const std::string> words) {
    using Command = WatchCommand;
    // Records that a mode switch was seen, which `command.mode` alone does not say. It is shared
    // by the five mode rows.
    bool mode_given = false;
    // Both lambdas hold `mode_given` by reference. That is sound because the table using them is
    // local too and is applied before this function returns.
    const auto mode_row = [&mode_given](std::string_view name, WatchMode mode) {
        return flags::custom<Command>({name}, [&mode_given, mode](Command& command, WordCursor&,
                                                                  const std::string&) -> Result<void> {
            // Repeating the same switch counts as well: `--dev --dev` is refused just like `--dev
            // --http`.
            if (mode_given) return usage_error("`corv watch`: only one mode flag may be passed");
            mode_given = true;
            command.mode = mode;
            return success();
        });
    };
    // One check serves both spellings of the port. `shown` carries the option as the user wrote
    // it, so the errors read `--port 70000 must be a u16 (1..65535)` and `--port=0 must be a u16
    // (1..65535)`. It captures nothing, and the rows keep their own copies of it.
    const auto set_port = [](Command& command, std::string_view text, std::string shown) -> Result<void> {
        command.port = watch_port(text);
        if (!command.port) return usage_error(shown + " must be a u16 (1..65535)");
        return success();
    };
    // Must not become static as in the two parsers above: from the second call on, its mode rows
    // would refer to the first call's `mode_given`.
    const flags::Table<Command> table{
        .rows =
            {
                mode_row("--dev", WatchMode::Dev),
                mode_row("--bg", WatchMode::Background),
                mode_row("--lsp", WatchMode::Lsp),
                mode_row("--http", WatchMode::Http),
                mode_row("--report", WatchMode::Report),
                flags::set({"--wait"}, &Command::wait),
                flags::custom<Command>({"--port"},
                                       [set_port](Command& command, WordCursor& cursor,
                                                  const std::string&) -> Result<void> {
                                           // The separate form consumes the following word; the
                                           // joined `--port=` row below cuts its value out of the
                                           // word itself.
                                           auto value = cursor.take_value();
                                           if (!value) return usage_error("--port requires a value (e.g. --port 5174)");
                                           return set_port(command, *value, "--port " + *value);
                                       }),
                wait_seconds_row<Command>(),
                flags::custom<Command>({"--port="},
                                       [set_port](Command& command, WordCursor&, const std::string& word) {
                                           std::string_view text = joined_value(word, "--port=");
                                           return set_port(command, text, "--port=" + std::string(text));
                                       }),
                flags::set({"--replace"}, &Command::replace),
                flags::set({"--scan-all"}, &Command::scan_all),
                flags::set({"--full-scan"}, &Command::full_scan),
            },
        .positional = flags::append_to(&Command::roots),
        .finish = flags::default_to_current_dir(&Command::roots),
    };
    // No finish rule ties `--wait` or `--replace` to another switch here, unlike in
    // `parse_scan_args`, where they need `--watch`.
    return flags::parse_words(words, table);
}

}  // namespace corv::cli
