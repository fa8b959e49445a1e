/*
 * Turns the words of a command line into one of three results: a parsed command with its global
 * flags, a usage message, or a marker that leaves the line to the legacy flag set. A first pass
 * reads words only until one settles the routing. Lines that belong here are tried as a jq query
 * next. After that, one loop sorts the words into global flags, the command word and `rest`, which
 * the chosen command's parser reads. Failures of the parsers come back as values, so the functions
 * here print and exit nowhere.
 */
#include "cli/parse_command_line.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_words.h"
#include "cli/parse/usage_error.h"
#include "common/text/matching.h"

namespace corv::cli {

namespace {

using text::is_one_of;

// These words leave the routing open, so the scan moves on to the next one. Every spelling that
// `set_global_switch` accepts has to be here too: a missing one would meet the test for a leading
// '-' and send the line to the older set whenever it stood before the command word.
constexpr std::array<std::string_view, 12> kRoutingSwitches = {
    "-v",        "-q",        "--json",    "--quiet",      "--fresh",        "--watch",
    "--for-ai",  "--verbose", "--no-scan", "--fail-stale", "--library-mode", "--python-library"};
constexpr std::array<std::string_view, 2> kOutputGateFlags = {"--sarif", "--fail"};
constexpr std::array<std::string_view, 6> kHelpAndVersion = {"-h",        "--help",      "-V",
                                                             "--version", "--help-full", "--help-legacy"};

// Whether the line belongs to the subcommand interface (else the legacy set).
bool routes_to_subcommands(std::span<const std::string> arguments) {
    bool rejected_flag = false;
    // `--sarif` and `--fail` are options of `lint` and of the older set alike:
    // with no command word after them the line stays the older set's.
    bool output_gate_flag = false;
    // The first word that settles the matter ends the scan, so `--json scan --other` is decided at
    // `scan` and `--other` has no say.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (is_one_of(argument, kRoutingSwitches)) continue;
        if (is_one_of(argument, kOutputGateFlags)) {
            output_gate_flag = true;
            continue;
        }
        if (argument == "--summary" || argument == "--findings") {
            rejected_flag = true;
            continue;
        }
        if (argument.starts_with("--color") || argument.starts_with("--py-root")) {
            // Without '=' the value is the next word. It has to be skipped, or `--color always
            // scan` would be judged by `always`.
            if (argument.find('=') == std::string::npos) ++i;
            continue;
        }
        if (is_one_of(argument, kHelpAndVersion)) return true;
        if (argument.starts_with('-')) return false;
        // The first plain word decides. After `--summary` or `--findings` any plain word keeps the
        // line here, so that `parse_cli_command` can answer with a notice or an error.
        return rejected_flag || is_command_word(argument) || looks_like_jq_filter(argument);
    }
    // No word decided: an empty line or `--json` alone goes to the subcommands, `--sarif --json`
    // to the older set.
    return !output_gate_flag;
}

// The global switches without a value; false for any other word.
bool set_global_switch(GlobalFlags& globals, const std::string& argument) {
    // A false return leaves `globals` untouched; both callers rely on that to try the word as
    // something else.
    if (argument == "-q" || argument == "--quiet") {
        globals.quiet = true;
    } else if (argument == "-v" || argument == "--verbose") {
        globals.verbose = true;
    } else if (argument == "--json") {
        globals.json = true;
    } else if (argument == "--fresh") {
        globals.fresh = true;
    } else if (argument == "--no-scan") {
        globals.no_scan = true;
    } else if (argument == "--fail-stale") {
        globals.fail_stale = true;
    } else if (argument == "--library-mode") {
        globals.library_mode = true;
    } else if (argument == "--python-library") {
        globals.python_library = true;
    } else {
        return false;
    }
    return true;
}

CommandLine from_jq_query(std::span<const std::string> arguments, GlobalFlags globals = {}) {
    auto query = parse_jq_query(arguments);
    if (!query) return UsageMessage{query.error().message, usage_status(query.error())};
    // The query holds one of a variant's command types, and the lambda moves it into the wider
    // `CliCommand`. Capturing `globals` by reference works because `std::visit` runs the lambda
    // before this function returns.
    return std::visit(
        [&globals](auto&& command) -> CommandLine {
            return ParsedCommand{CliCommand(std::move(command)), std::move(globals), {}};
        },
        std::move(*query));
}

// A jq filter after leading global switches (`corv --json '.files|length'`)
// is a jq query with those switches; nothing when the line is not one.
// `--sarif` and `--fail` among them are `lint`'s: the query refuses them as
// options of its own.
std::optional<CommandLine> jq_query_after_switches(std::span<const std::string> arguments) {
    GlobalFlags globals;
    std::vector<std::string> lint_options;
    std::size_t first = 0;
    for (; first < arguments.size(); ++first) {
        if (set_global_switch(globals, arguments[first])) continue;
        if (!is_one_of(arguments[first], kOutputGateFlags)) break;
        lint_options.push_back(arguments[first]);
    }
    // Zero means that no switch led the line, the full size that nothing but switches was found.
    // Returning here also guarantees that `words` below has a first element to insert behind.
    if (first == 0 || first == arguments.size() || !looks_like_jq_filter(arguments[first])) return std::nullopt;
    std::vector<std::string> words(arguments.begin() + static_cast<std::ptrdiff_t>(first), arguments.end());
    // The output options go directly behind the filter: `--json --sarif .files` becomes the words
    // `.files --sarif`, with `globals.json` set.
    words.insert(words.begin() + 1, lint_options.begin(), lint_options.end());
    return from_jq_query(words, std::move(globals));
}

std::string join_words(std::span<const std::string> words) {
    std::string joined;
    for (const std::string& word : words) {
        if (!joined.empty()) joined += ' ';
        joined += word;
    }
    return joined;
}

constexpr std::string_view kSummaryNoLongerGlobal =
    "`--summary` is no longer a global flag. Use `corv findings --summary` for summary JSON, or keep `--summary` "
    "on `corv tree`.";
constexpr std::string_view kFindingsNoLongerGlobal = "`--findings` is no longer a global flag. Use `corv findings`.";
constexpr std::string_view kRejectedWithCommand =
    "`--findings` and bare `--summary` are no longer global output flags. Use `corv findings` or `corv findings "
    "--summary`.";

}  // namespace

CommandLine parse_cli_command(std::span<const std::string> arguments) {
    if (!routes_to_subcommands(arguments)) return LegacyFlagsOnly{};
    // The empty line has to be answered before `front()` below, which needs at least one word.
    if (arguments.empty()) return ParsedCommand{AutoCommand{.roots = {"."}}, {}, {}};
    if (looks_like_jq_filter(arguments.front())) return from_jq_query(arguments);
    if (auto query = jq_query_after_switches(arguments)) return std::move(*query);

    GlobalFlags globals;
    std::optional<std::string> command_word;
    std::vector<std::string> rest;
    bool help_requested = false;
    bool for_ai_requested = false;
    bool watch_seen = false;
    bool rejected_flag = false;
    bool bare_summary = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Switches count wherever they stand, so `scan --json` and `--json scan` set the same
        // field.
        if (set_global_switch(globals, argument)) continue;
        if (argument == "--for-ai") {
            for_ai_requested = true;
        } else if (argument == "-h" || argument == "--help") {
            help_requested = true;
        } else if (argument == "-V" || argument == "--version") {
            // Ends the parse at once, and words after it are not looked at. `--help` only sets a
            // flag, so later words can still name its topic or raise an error.
            return ParsedCommand{VersionCommand{}, std::move(globals), {}};
        } else if (argument == "--help-full") {
            return ParsedCommand{HelpCommand{.topic = std::nullopt, .legacy = false, .full = true}, std::move(globals), {}};
        } else if (argument == "--help-legacy") {
            return ParsedCommand{HelpCommand{.topic = std::nullopt, .legacy = true, .full = false}, std::move(globals), {}};
        } else if (argument == "--color") {
            // The next word is the value whatever it looks like: `--color scan` hands `scan` to
            // `parse_color_mode`. Only as the last word does a bare `--color` mean `Always`.
            if (i + 1 < arguments.size()) {
                auto color = parse_color_mode(arguments[++i]);
                if (!color) return UsageMessage{color.error().message};
                globals.color = *color;
            } else {
                globals.color = ColorMode::Always;
            }
        } else if (argument.starts_with("--color=")) {
            auto color = parse_color_mode(std::string_view(argument).substr(8));
            if (!color) return UsageMessage{color.error().message};
            globals.color = *color;
        } else if (argument == "--py-root") {
            if (i + 1 >= arguments.size()) return UsageMessage{"--py-root requires a path"};
            globals.py_roots.push_back(arguments[++i]);
        } else if (argument.starts_with("--py-root=")) {
            globals.py_roots.push_back(argument.substr(10));
        } else if (argument == "--watch") {
            // The word is both passed on and remembered: the command's parser finds it in `rest`,
            // and `watch_seen` selects `scan` when no command word turns up.
            rest.push_back(argument);
            watch_seen = true;
        } else if (argument == "--summary") {
            // Position matters: `tree --summary` passes the option on, while `--summary tree` sets
            // `rejected_flag` and ends in the error after the loop.
            if (!command_word) {
                rejected_flag = true;
                bare_summary = true;
            } else if (*command_word == "tree" || *command_word == "findings" || *command_word == "suppressions") {
                rest.push_back(argument);
            } else {
                return UsageMessage{std::string(kSummaryNoLongerGlobal)};
            }
        } else if (argument == "--findings") {
            if (command_word) return UsageMessage{std::string(kFindingsNoLongerGlobal)};
            rejected_flag = true;
        } else if (argument.starts_with('-')) {
            rest.push_back(argument);
        } else if (!command_word && is_command_word(argument)) {
            // Only the first command word counts; in `tree scan` the second word goes to `rest` as
            // an argument.
            command_word = argument;
        } else {
            rest.push_back(argument);
        }
    }

    if (!command_word && watch_seen) command_word = "scan";
    // This follows the `--watch` default, so `--watch --findings` is refused too, and precedes the
    // help test, so `--findings scan --help` gives the error and not the help.
    if (rejected_flag && command_word) return UsageMessage{std::string(kRejectedWithCommand)};
    if (help_requested) {
        HelpCommand help;
        // After the check above at most one of the two is set; with neither, the topic stays
        // empty.
        help.topic = rejected_flag ? std::optional<std::string>("findings") : command_word;
        return ParsedCommand{std::move(help), std::move(globals), {}};
    }
    if (rejected_flag) {
        // For `--summary 5 --json` the new usage reads `corv findings --summary 5`. Words in
        // `rest` that begin with '-' are left out of that text but still reach the parser.
        AliasNotice notice{"corv " + join_words(arguments), "corv findings"};
        if (bare_summary) notice.new_usage += " --summary";
        for (const std::string& word : rest) {
            if (!word.starts_with('-')) notice.new_usage += " " + word;
        }
        // Put in front so that a number typed after the option stands directly behind it again:
        // `--summary 5` left only `5` in `rest`.
        if (bare_summary) rest.insert(rest.begin(), "--summary");
        auto findings = parse_findings_args(rest);
        if (!findings) return UsageMessage{findings.error().message, usage_status(findings.error())};
        return ParsedCommand{std::move(*findings), std::move(globals), std::move(notice)};
    }

    // With no command word the remaining words are those of `auto`.
    auto parsed = find_command_parser(command_word.value_or("auto"))(rest);
    if (!parsed) return UsageMessage{parsed.error().message, usage_status(parsed.error())};
    if (for_ai_requested) {
        // The test is on the type the parser produced, so `--for-ai` is refused for every result
        // other than an `AutoCommand`.
        auto* auto_command = std::get_if<AutoCommand>(&*parsed);
        if (!auto_command) return UsageMessage{"--for-ai is only supported with the default scan (no subcommand)"};
        auto_command->full_scan = true;
        auto_command->for_agent_feed = true;
        auto_command->agent_json = true;
    }
    return ParsedCommand{std::move(*parsed), std::move(globals), {}};
}

}  // namespace corv::cli
