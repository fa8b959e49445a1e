// Parsers of the graph query commands: `dead` (`d`, `unused`), `cycles`
// (`c`), `trace`, `commands`, `events`, `pipelines` and `lint`.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"

namespace corv::cli {

// What parse_dead_args fills; a switch that was not typed stays false.
struct DeadCommand {
    static constexpr std::string_view word = "dead";
    // Unset when `--top` was not given, which differs from an explicit 0.
    std::optional<std::uint64_t> top;
    // Never empty after a successful parse, since "." is filled in.
    std::vector<std::string> paths;
    // Unset, or one of "high", "medium" and "low"; the parser refuses other values.
    std::optional<std::string> confidence;
    // The pattern of `--path`, kept apart from the positional `paths`.
    std::optional<std::string> path;
    bool full = false;
    // Off by default, so `--exclude-tests` matters only after an earlier `--with-tests`.
    bool with_tests = false;
    bool with_helpers = false;
    bool with_shadows = false;
    bool with_ambient = false;
    bool with_dynamic = false;
};

struct CyclesCommand {
    static constexpr std::string_view word = "cycles";
    std::vector<std::string> paths;
    std::optional<std::string> path;
    bool breaking_only = false;
    bool explain = false;
    bool legacy = false;
};

struct TraceCommand {
    static constexpr std::string_view word = "trace";
    // A plain string, with empty meaning "not given"; never empty after a successful parse.
    std::string handler;
    // Words after the handler, or "." when there are none.
    std::vector<std::string> roots;
};

struct CommandsCommand {
    static constexpr std::string_view word = "commands";
    std::optional<std::uint64_t> limit;
    std::vector<std::string> paths;
    // Unset without `--name`; an empty pattern typed by the user is still a set value.
    std::optional<std::string> name;
    bool missing_only = false;
    bool unused_only = false;
    bool no_duplicates = false;
    bool no_dynamic_imports = false;
};

struct EventsCommand {
    static constexpr std::string_view word = "events";
    std::vector<std::string> paths;
    bool ghosts = false;
    bool orphans = false;
    bool races = false;
    bool fe_sync = false;
    bool no_duplicates = false;
    bool no_dynamic_imports = false;
};

// Has no options, only paths, and these default to ".".
struct PipelinesCommand {
    static constexpr std::string_view word = "pipelines";
    std::vector<std::string> paths;
};

struct LintCommand {
    static constexpr std::string_view word = "lint";
    std::vector<std::string> paths;
    bool entrypoints = false;
    bool fail = false;
    bool sarif = false;
    bool tauri = false;
    bool deep = false;
    bool ts = false;
    bool react = false;
    bool memory = false;
    bool no_duplicates = false;
    bool no_dynamic_imports = false;
};

// For each of these parsers `words` must start after the command word: a leading "dead" would
// itself be read as a path.
Result<DeadCommand> parse_dead_args(std::span<const std::string> words);
Result<CyclesCommand> parse_cycles_args(std::span<const std::string> words);
Result<TraceCommand> parse_trace_args(std::span<const std::string> words);
Result<CommandsCommand> parse_commands_args(std::span<const std::string> words);
Result<EventsCommand> parse_events_args(std::span<const std::string> words);
Result<PipelinesCommand> parse_pipelines_args(std::span<const std::string> words);
Result<LintCommand> parse_lint_args(std::span<const std::string> words);

}  // namespace corv::cli
