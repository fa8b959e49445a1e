// The options record of the classic path: the run modes that the default scan,
// several subcommands and the older flag set end in. Built once per run, by the
// legacy flag parser or by `options_from_command`, completed by the project
// autodetection and the ignore-file step, then read by the mode that runs.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "cli/color_mode.h"
#include "output/output_format.h"

namespace corv::cli {

// How the classic find reads its term list.
enum class FindQueryMode {
    Single = 0,    // one pattern
    Split = 1,     // several query words: one sub-query each, files cross-matched
    AllTerms = 2,  // one query of several words: every term must match
};

struct GitCompare {
    std::string from;
    std::optional<std::string> to;
};
struct GitBlame {
    std::string file;
};
struct GitHistory {
    std::optional<std::string> symbol;
    std::optional<std::string> file;
    std::uint64_t limit = 10;
};
struct GitWhenIntroduced {
    std::optional<std::string> circular;
    std::optional<std::string> dead;
    std::optional<std::string> import;
};
using GitSubcommand = std::variant<GitCompare, GitBlame, GitHistory, GitWhenIntroduced>;

namespace mode {
struct Tree {};
struct AnalyzeImports {};
struct Init {};
struct Slice {};
struct Trace {};
struct ForAi {};
struct Findings {};
struct FindingsSummary {};
struct Git {
    GitSubcommand sub;
};
struct Find {};
}  // namespace mode

// The run mode; `Git` carries its sub-command. The slice target and the trace
// handler live in `slice_target` and `trace_handler`.
using CliMode = std::variant<mode::Tree, mode::AnalyzeImports, mode::Init, mode::Slice, mode::Trace,
                             mode::ForAi, mode::Findings, mode::FindingsSummary, mode::Git, mode::Find>;

struct CliOptions {
    // Limits.
    std::optional<std::uint64_t> max_depth;
    std::optional<std::uint64_t> max_nodes;
    std::optional<std::uint64_t> max_edges;
    std::optional<std::uint64_t> max_dead;
    std::optional<std::uint64_t> max_cycles;
    std::optional<std::uint64_t> find_limit;

    // Lists, in the order given.
    std::vector<std::string> ignore_paths;
    std::vector<std::string> focus_globs;
    std::vector<std::string> exclude_report_globs;
    std::vector<std::string> roots;
    std::vector<std::string> py_roots;
    std::vector<std::string> find_queries;
    std::vector<std::string> library_example_globs;

    // Optional texts.
    std::optional<std::string> ignore_symbols_preset;
    std::optional<std::string> json_out;
    std::optional<std::string> html_report;
    std::optional<std::string> editor_cmd;
    std::optional<std::string> editor;
    std::optional<std::string> symbol;
    std::optional<std::string> impact;
    std::optional<std::string> similar;
    std::optional<std::string> confidence;
    std::optional<std::string> tree_match;
    std::optional<std::string> slice_target;
    std::optional<std::string> trace_handler;
    std::optional<std::string> search_query;
    std::optional<std::string> find_lang;
    std::optional<std::string> commands_name;

    // Sets of lower-case texts.
    std::optional<std::set<std::string>> extensions;
    // The labels of the detected stack ("A + B") when `extensions` is its set.
    std::optional<std::string> detected_stack;
    std::optional<std::set<std::string>> ignore_symbols;

    // Counts with defaults.
    std::uint64_t summary_limit = 5;
    std::uint64_t loc_threshold = 1000;
    std::uint64_t limit = 8;
    std::uint64_t top_dead_symbols = 20;

    std::optional<std::uint16_t> port;
    CliMode mode = mode::Tree{};
    ColorMode color = ColorMode::Auto;
    corv::output::OutputFormat output = corv::output::OutputFormat::Human;
    FindQueryMode find_query_mode = FindQueryMode::Single;

    // Switches.
    bool graph = false;
    bool use_gitignore = true;
    bool summary = false;
    bool tree_top = false;
    bool tree_files = false;
    bool no_duplicates = false;
    bool no_dynamic_imports = false;
    bool show_help = false;
    bool show_help_full = false;
    bool show_version = false;
    bool show_hidden = false;
    bool serve = false;
    bool serve_once = false;
    bool verbose = false;
    bool quiet = false;  // the default scan without its spinners and summary (`corv scan -q`)
    bool preset_tauri = false;
    bool preset_styles = false;
    bool fail_on_missing_handlers = false;
    bool fail_on_ghost_events = false;
    bool fail_on_races = false;
    bool ai_mode = false;
    bool skip_dead_symbols = false;
    bool scan_all = false;
    bool dead = false;
    bool show_ignored = false;
    bool find_artifacts = false;
    bool circular = false;
    bool entrypoints = false;
    bool races = false;
    bool sarif = false;
    bool full_scan = false;
    bool consumers = false;
    bool rescan = false;
    bool symbol_only = false;
    bool dead_only = false;
    bool semantic_only = false;
    bool command_run = false;  // built for `auto` (when it scans) or `report`: write the run's artifacts
    bool exported_only = false;
    bool missing_only = false;
    bool unused_only = false;
    bool with_tests = false;
    bool with_helpers = false;
    bool for_ai = false;
    bool agent_json = false;
    bool agent_mode = false;
    bool library_mode = false;
    bool python_library = false;
};

}  // namespace corv::cli
