/*
 * Carries a run from raw arguments to a process status. `cli_main` checks and parses the
 * arguments, then either dispatches a command or starts the classic path, and gives back a
 * `CliEnd` that `finish_run` turns into a status. `finish_fatal` serves errors that escaped this
 * route. The steps share `current_stage`, which must be updated before each step begins, because
 * the fatal report quotes it.
 */
#include "cli/entry.h"

#include <unistd.h>

#include "cli/alias_guide.h"
#include "cli/deprecation_notice.h"
#include "cli/classic/classic_path.h"
#include "cli/dispatch.h"
#include "cli/help_texts.h"
#include "cli/legacy/legacy_flags.h"
#include "cli/parse_command_line.h"
#include "common/text/utf8.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace {

// The step of the run in progress, named in the fatal-error report. The front
// end runs on the main thread only.
std::string_view current_stage = "starting";

// Usage messages echo the arguments they refuse.
CliEnd usage_failure(std::string_view message, int status = 1) {
    platform::write_stderr(output::visible_lines(message) + "\n");
    return ExitWith{static_cast<std::uint32_t>(status)};
}

// An argument that is not valid UTF-8 is refused before parsing: every
// command word, option and path of this program is text.
CliEnd refuse_invalid_utf8(std::size_t position, std::string_view argument) {
    // The raw bytes are converted lossily first, so the message itself is valid text.
    return usage_failure("[corv][error] argument " + std::to_string(position) + " is not valid UTF-8: '" +
                         text::from_utf8_lossy(argument) + "'");
}

CliEnd act_on(const EntryConfig& config, DispatchOutcome outcome) {
    if (auto* exit = std::get_if<Exit>(&outcome)) {
        // The handler's output must be out before the status is returned, as `finish_run` does not
        // flush for an `ExitWith`.
        platform::flush_stdout();
        return ExitWith{exit->code};
    }
    if (std::holds_alternative<ShowHelp>(outcome)) {
        platform::write_stdout(render_main_help() + "\n");
        return success();
    }
    if (std::holds_alternative<ShowLegacyHelp>(outcome)) {
        platform::write_stdout(render_legacy_flag_help() + "\n");
        return success();
    }
    if (std::holds_alternative<ShowVersion>(outcome)) {
        platform::write_stdout(std::string(config.program_name) + " " + std::string(kVersion) + "\n");
        return success();
    }
    current_stage = "running the classic path";
    // `RunClassic` is the one kind left after the tests above; a new outcome kind needs its own
    // branch, or `std::get` throws here.
    return run_classic_path(config, std::move(std::get<RunClassic>(outcome).options));
}

}  // namespace

EntryConfig corv_entry_config() {
    return EntryConfig{.program_name = "corv", .about_text = render_about_text(), .deprecated_alias = false,
                       .startup_banner = true};
}

EntryConfig corvane_entry_config() {
    return EntryConfig{.program_name = "corvane", .about_text = std::string(kCorvaneMigrationGuide),
                       .deprecated_alias = true, .startup_banner = false};
}

CliEnd cli_main(const EntryConfig& config, std::span<const std::string> arguments) {
    current_stage = "reading the command line";
    // Comes before the checks below, so the notice also appears when the arguments are then
    // refused.
    if (config.deprecated_alias) print_deprecation_notice_if_wanted(arguments);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Positions count from 1 without the program name: in `corv find <bad>` the refused one is
        // argument 2.
        if (!text::is_valid_utf8(arguments[i])) return refuse_invalid_utf8(i + 1, arguments[i]);
    }
    for (const std::string& argument : arguments) {
        // Found at any position before parsing, so it wins even beside options the parser would
        // refuse.
        if (argument == "--help-full") {
            platform::write_stdout(render_full_help() + "\n");
            return success();
        }
    }

    current_stage = "parsing the command line";
    CommandLine line = parse_cli_command(arguments);
    if (auto* message = std::get_if<UsageMessage>(&line)) return usage_failure(message->text, message->status);
    if (std::holds_alternative<LegacyFlagsOnly>(line)) {
        // The older parser reads the original arguments afresh; `line` only says that this route
        // applies.
        auto options = parse_legacy_flags(arguments);
        if (!options) return usage_failure(options.error().message);
        current_stage = "running the classic path";
        return run_classic_path(config, std::move(*options));
    }

    current_stage = "dispatching the command";
    DispatchOutcome outcome = dispatch_command(std::get<ParsedCommand>(line));
    // The outcome must therefore own its data: a reference into the parsed command would dangle
    // from here on.
    line = LegacyFlagsOnly{};  // the parsed command is released before the classic path runs
    return act_on(config, std::move(outcome));
}

int finish_run(const CliEnd& end) {
    // A status already chosen passes through unchanged, with no further message.
    if (auto* exit = std::get_if<ExitWith>(&end)) return static_cast<int>(exit->code);
    const Result<void>& result = std::get<Result<void>>(end);
    if (result.ok()) {
        platform::flush_stdout();
        return 0;
    }
    platform::write_stderr("[corv][error] " + output::visible_lines(render_display(result.error())) + "\n");
    return 1;
}

int finish_fatal(std::string_view error_type, std::string_view message, bool from_stdio) {
    // Both conditions must hold: a broken pipe elsewhere, or another stdio failure, is still
    // reported. A reader such as `head` closing early thus ends the run with 0.
    if (from_stdio && message.find("Broken pipe") != std::string_view::npos) return 0;
    std::string report = "corv: fatal error in thread 'main' while " + std::string(current_stage) + ": " +
                         std::string(message) + " (" + std::string(error_type) +
                         ")\nThis is a bug in corv; please report it with the command line that caused it.\n";
    // Written directly: the checked writer may be what failed.
    std::string_view rest = report;
    while (!rest.empty()) {
        // `write` may accept only part of the text, so the loop continues with the remainder: 100
        // of 240 bytes written leaves 140. An error or a zero result ends it, as there is nowhere
        // else to report to.
        ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (written <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    return 101;
}

}  // namespace corv::cli
