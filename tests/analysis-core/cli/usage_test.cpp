// The command line as users meet it: usage errors, help, version and the
// classic path's refusals, with exact streams and statuses.
#include <fstream>
#include <string>
#include <vector>

#include "cli/command_help_texts.h"
#include "platform/process.h"
#include "tests/support/cli_runner.h"
#include "tests/support/golden.h"

namespace corv::testing {
namespace {

// A command's usage block as `corv <word> --help` prints it.
std::string block(const char* word) { return std::string(*cli::lookup_command_help(word)) + "\n"; }

// Builds a case for a command that answers on stdout. The whole text has to match, and stderr has
// to be empty, so a stray notice or warning fails the case just as a wrong answer does. Unlike
// refuses(), it adds no line break: the caller's text must carry its own, which is why the golden
// texts below are joined with "\n". The status is not set here, so the case keeps the default that
// CliCase gives it.
CliCase prints(std::string name, std::vector<std::string> args, std::string out) {
    return {.name = std::move(name), .args = std::move(args), .expect_stdout = Exactly(std::move(out)),
            .expect_stderr = Exactly("")};
}

// Builds a case for a command that turns its arguments down: nothing on stdout, so a script
// reading the answer gets no half result, and the message on stderr. The final line break is added
// here, so a message is passed without one; a message of several lines, such as query_short's,
// carries just the inner breaks. Passing "--top requires a number" therefore expects exactly that
// text plus "\n". Status 1 is the default, and the cases below all rely on it.
CliCase refuses(std::string name, std::vector<std::string> args, std::string message, int status = 1) {
    return {.name = std::move(name), .args = std::move(args), .expect_stdout = Exactly(""),
            .expect_stderr = Exactly(std::move(message) + "\n"), .expect_status = status};
}

// Builds a case for a default scan, whose summary goes to stderr and leaves stdout empty. It sets
// no files itself, so it has to be wrapped in with_files(), and the fixture must hold exactly one
// scannable file: the pattern says "Scanned 1 file", in the singular, and a second source file
// would break it.
CliCase scans(std::string name, std::vector<std::string> args) {
    // The summary is matched by pattern because the text after "in" changes from run to run. (?s)
    // lets .* cross line breaks, so further lines may stand between the first line and "Status:
    // OK". The ^ ties "[OK]" to the start of stderr, so a banner or notice printed before the
    // summary fails the case.
    return {.name = std::move(name), .args = std::move(args), .expect_stdout = Exactly(""),
            .expect_stderr = Matches("(?s)^\\[OK\\] Scanned 1 file in .*\nStatus: OK\n")};
}

// Adds fixture files to a case made by prints(), refuses() or scans(), or to one written out by
// field. The case is taken by value and returned, so calls nest inside a table's initialiser:
// with_files(refuses(...), {...}) gives the finished entry. The files replace whatever list the
// case had; they are not added to it. git is off unless asked for, and the blame and history
// notices ask for it, since outside a repository git blame is refused instead, as
// git_blame_outside_repository shows.
CliCase with_files(CliCase test_case, std::vector<FixtureFile> files, bool git = false) {
    test_case.files = std::move(files);
    test_case.git = git;
    return test_case;
}

// Expected when the flag stands before the command word, as in "--summary dead" or "--findings
// tree". After the word, as in "dead --summary", each flag has a message of its own. The string
// has to be defined above kGlobalFlags: both are initialised at run time in order of definition,
// and the table copies this text while it is being built.
const std::string kNoLongerGlobal =
    "`--findings` and bare `--summary` are no longer global output flags. Use `corv findings` or `corv findings "
    "--summary`.";

// Many of these cases fix which request wins when several are given. --help-full beats --version
// and the unknown words around it; --version beats the command word; --legacy beats --full; and
// the last of two help topics counts, so "help dead routes" prints the routes block. Unknown words
// do not stop -h, which prints the main help for "-h nosuch". The golden files and help blocks are
// read while this table is initialised, not inside a test, and block() dereferences its lookup
// without a check, so a word passed to it must have a help text.
const std::vector<CliCase> kHelpAndVersion = {
    prints("version", {"--version"}, "corv 0.12.4\n"),
    prints("version_short", {"-V"}, "corv 0.12.4\n"),
    prints("version_drops_command_word", {"dead", "--version"}, "corv 0.12.4\n"),
    prints("help", {"--help"}, read_golden("cli_main_help.txt") + "\n"),
    prints("help_word", {"help"}, read_golden("cli_main_help.txt") + "\n"),
    prints("help_short_with_unknown_word", {"-h", "nosuch"}, read_golden("cli_main_help.txt") + "\n"),
    prints("help_full_wins_anywhere", {"x", "--version", "--help-full", "y"}, read_golden("cli_full_help.txt") + "\n"),
    prints("help_word_full", {"help", "--full"}, read_golden("cli_full_help.txt") + "\n"),
    prints("help_legacy", {"--help-legacy"}, read_golden("cli_legacy_help.txt") + "\n"),
    prints("help_word_legacy_before_full", {"help", "--legacy", "--full"}, read_golden("cli_legacy_help.txt") + "\n"),
    prints("legacy_set_help_is_about_text", {"-A", "-h"}, read_golden("cli_about.txt") + "\n"),
    prints("dead_help", {"dead", "--help"}, block("dead")),
    prints("unused_h", {"unused", "-h"}, block("dead")),
    prints("help_dead", {"help", "dead"}, block("dead")),
    prints("help_last_topic_counts", {"help", "dead", "routes"}, block("routes")),
    prints("p_h_is_plan", {"p", "-h"}, block("plan")),
    prints("help_envtruth", {"help", "envtruth"}, block("env-truth")),
    prints("jq_help", {".files", "-h"}, block("jq")),
    prints("findings_flag_help", {"--findings", "-h"}, block("findings")),
    prints("cache_help", {"cache", "--help"}, block("cache")),
    refuses("d_has_no_block", {"d", "--help"}, "Unknown command 'd'. Run 'corv --help' for available commands."),
    refuses("s_has_no_block", {"s", "--help"}, "Unknown command 's'. Run 'corv --help' for available commands."),
    prints("help_prune", {"help", "prune-old-artifacts"}, block("prune-old-artifacts")),
    refuses("help_nosuch", {"help", "nosuch"}, "Unknown command 'nosuch'. Run 'corv --help' for available commands."),
    refuses("help_all", {"help", "--all"}, "Unknown option '--all' for 'help' command."),
    refuses("cache_without_action", {"cache"}, std::string(*cli::lookup_command_help("cache"))),
};
// Words that work as a command do not all work as a help topic. "unused" shows the dead block, "p"
// the plan block and "envtruth" the env-truth block, but "s" is refused here although the slice
// command answers to it in kCommandUsage. A change to the alias lookup has to keep this difference
// or change these cases with it. "cache" without an action prints its usage block too, but as a
// refusal: on stderr, with status 1.
CORV_CLI_CASES(CliHelpAndVersion, kHelpAndVersion);

// Position and mode decide the message. --color takes the next word as its value, so in "--color
// Sometimes dead" the value is "Sometimes", quoted back with its capital. A first word that starts
// with a dot, such as .metadata, selects jq mode, where even a path like src counts as an unknown
// option. There the arguments are judged from left to right: --bogus before -h is refused, while
// ".files -h" alone prints the help. --arg needs two words after it, so "--arg name" is still
// short.
const std::vector<CliCase> kGlobalFlags = {
    refuses("summary_before_dead", {"--summary", "dead"}, kNoLongerGlobal),
    refuses("findings_before_tree", {"--findings", "tree"}, kNoLongerGlobal),
    refuses("summary_after_dead", {"dead", "--summary"},
            "`--summary` is no longer a global flag. Use `corv findings --summary` for summary JSON, or keep "
            "`--summary` on `corv tree`."),
    refuses("findings_after_tree", {"tree", "--findings"},
            "`--findings` is no longer a global flag. Use `corv findings`."),
    refuses("color_maybe", {"--color=maybe"}, "Invalid color mode 'maybe'. Use: auto, always, or never."),
    refuses("color_value_word", {"--color", "Sometimes", "dead"},
            "Invalid color mode 'Sometimes'. Use: auto, always, or never."),
    refuses("py_root_last", {"dead", "--py-root"}, "--py-root requires a path"),
    refuses("for_ai_with_dead", {"dead", "--for-ai"},
            "--for-ai is only supported with the default scan (no subcommand)"),
    refuses("jq_unknown_option", {".metadata", "--json"}, "Unknown option '--json' for jq query mode"),
    refuses("jq_path_word", {".metadata", "src"}, "Unknown option 'src' for jq query mode"),
    refuses("jq_arg_short", {".x", "--arg", "name"}, "--arg requires a name and value"),
    refuses("jq_argjson_short", {".x", "--argjson"}, "--argjson requires a name and JSON value"),
    refuses("jq_snapshot_missing", {".x", "--snapshot"}, "--snapshot requires a path"),
    refuses("jq_bogus_before_help", {".files", "--bogus", "-h"}, "Unknown option '--bogus' for jq query mode"),
    {.name = "findings_notice",
     .args = {"--findings"},
     .expect_stdout = Matches("^\\{\n  \"corvane\": \"0\\.12\\.4\",\n"),
     .expect_stderr = Exactly("[corv][deprecated] 'corv --findings' -> 'corv findings'. This alias will be removed "
                              "in v1.0.\n")},
    {.name = "findings_notice_quiet",
     .args = {"--findings", "-q"},
     .expect_stdout = Matches("^\\{\n  \"corvane\": \"0\\.12\\.4\",\n"),
     .expect_stderr = Exactly("")},
    {.name = "invalid_utf8_argument",
     .args = {"dead", "src\xff"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Exactly("[corv][error] argument 2 is not valid UTF-8: 'src\xEF\xBF\xBD'\n"),
     .expect_status = 1},
};
// The two findings_notice cases differ by -q alone: it silences the deprecation line on stderr and
// leaves the JSON on stdout as it was. Their stdout is matched by its opening lines, since the
// rest depends on the scan. In invalid_utf8_argument the count starts after the program name, so
// "dead" is argument 1 and the bad one is argument 2. Its byte FF is not echoed: the message holds
// EF BF BD, the UTF-8 form of the replacement character U+FFFD, so stderr itself stays valid
// UTF-8.
CORV_CLI_CASES(CliGlobalFlags, kGlobalFlags);

// Usage errors of the command parsers: one line on stderr, status 1.
const std::vector<CliCase> kCommandUsage = {
    refuses("auto_unknown", {"auto", "--nope"}, "Unknown option '--nope' for 'auto' command."),
    {.name = "auto_agent_json_warns_then_fails",
     .args = {"auto", "--agent-json", "--nope"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Exactly("warning: --agent-json is deprecated; use `corv context --json` for a raw "
                              "ContextPack.\nUnknown option '--nope' for 'auto' command.\n"),
     .expect_status = 1},
    refuses("scan_replace", {"scan", "--replace"}, "--replace and --wait only make sense together with --watch."),
    refuses("scan_wait_empty", {"scan", "--watch", "--wait="}, "--wait= must be a non-negative integer"),
    refuses("scan_unknown", {"scan", "-x"}, "Unknown option '-x' for 'scan' command."),
    refuses("watch_two_modes", {"watch", "--dev", "--lsp"}, "`corv watch`: only one mode flag may be passed"),
    refuses("watch_port_zero", {"watch", "--port", "0"}, "--port 0 must be a u16 (1..65535)"),
    refuses("watch_port_large", {"watch", "--port=70000"}, "--port=70000 must be a u16 (1..65535)"),
    refuses("watch_port_missing", {"watch", "--port"}, "--port requires a value (e.g. --port 5174)"),
    refuses("tree_depth_bad", {"tree", "--depth", "-7"}, "--depth requires a number"),
    refuses("tree_depth_missing", {"tree", "-L"}, "--depth requires a value"),
    refuses("tree_summary_path", {"tree", "--summary", "src"}, "--summary value must be a number"),
    refuses("tree_top_bad", {"tree", "--top", "ten"}, "--top value must be a number"),
    refuses("tree_loc_missing", {"tree", "--loc"}, "--loc requires a value"),
    refuses("tree_min_loc_bad", {"tree", "--min-loc", "x"}, "--min-loc requires a number"),
    refuses("tree_path_missing", {"tree", "--path"}, "--match requires a regex"),
    refuses("slice_no_target", {"slice"}, "'slice' command requires a target file path. Usage: corv slice <path>"),
    refuses("slice_two_targets", {"s", "a.ts", "b.ts"}, "Unexpected argument 'b.ts'. slice takes one target path."),
    refuses("slice_alias_unknown", {"s", "-x"}, "Unknown option '-x' for 'slice' command."),
    refuses("slice_root_missing", {"slice", "a.ts", "--root"}, "--root requires a path"),
    refuses("context_extra_word", {"context", "--file", "b.ts", "a.ts"},
            "Unexpected argument 'a.ts'. Use --task for task text or --file for a target file."),
    refuses("context_scope_missing", {"context", "--scope"}, "--scope requires a selector or named scope"),
    refuses("context_bucket_missing", {"context", "--sorrel-bucket"}, "--sorrel-project requires a bucket name"),
    refuses("repo_view_two", {"repo-view", "a", "b"},
            "Unexpected argument 'b'. repo-view takes at most one project path."),
    refuses("find_empty_query", {"find", "   "}, "Error: Query cannot be empty"),
    refuses("find_long_query", {"find", std::string(4097, 'a')},
            "Error: Query is 4097 bytes long; at most 4096 are allowed"),
    refuses("find_long_file_query", {"find", "-f", std::string(5000, 'b')},
            "Error: Query is 5000 bytes long; at most 4096 are allowed"),
    refuses("find_wrong_case", {"f", "--Dead"}, "Unknown option '--Dead' for 'find' command."),
    refuses("find_limit_bad", {"find", "x", "--limit", "-1"}, "--limit requires a number"),
    refuses("find_pattern_missing", {"find", "--pattern"}, "--pattern requires a pattern (alias for --symbol)"),
    refuses("occurrences_none", {"occurrences"},
            "'occurrences' command requires an identifier. Usage: corv occurrences <ident>"),
    refuses("occurrences_two", {"occurrences", "a", "b"},
            "Unexpected argument 'b'. occurrences takes one identifier."),
    refuses("dead_top_negative", {"dead", "--top", "-5"}, "--top requires a number"),
    refuses("dead_confidence_missing", {"dead", "--confidence"}, "--confidence requires a value (high, medium, low)"),
    refuses("cycles_alias_unknown", {"c", "--nope"}, "Unknown option '--nope' for 'cycles' command."),
    refuses("trace_alone", {"trace"}, "trace requires a handler name. Usage: corv trace <handler> [ROOTS...]"),
    refuses("commands_limit_word", {"commands", "--limit", "ten"}, "Invalid limit value: ten"),
    refuses("commands_limit_missing", {"commands", "--limit"}, "--limit requires a number"),
    refuses("events_unknown", {"events", "-x"}, "Unknown option '-x' for 'events' command."),
    refuses("pipelines_limit", {"pipelines", "--limit", "3"}, "Unknown option '--limit' for 'pipelines' command."),
    refuses("lint_unknown", {"lint", "--strict"}, "Unknown option '--strict' for 'lint' command."),
    refuses("routes_path_missing", {"routes", "--path"}, "--path requires a value"),
    refuses("insights_unknown", {"insights", "-v2"}, "Unknown option '-v2' for 'insights' command."),
    refuses("manifests_unknown", {"manifests", "--all"}, "Unknown option '--all' for 'manifests' command."),
    refuses("info_unknown", {"info", "--x"}, "Unknown option '--x' for 'info' command."),
    refuses("report_port_large", {"report", "--port", "70000"}, "--port requires a number"),
    refuses("report_format", {"report", "--format", "json"},
            "`corv report --format` is not supported. `corv report` writes HTML plus cached artifacts; use `corv "
            "findings` or the saved JSON artifacts for machine-readable output."),
    refuses("prism_one_framing", {"prism", "-t", "auth", "-t", " auth "},
            "prism requires at least two task framings. Usage: corv prism --task \"auth\" --task \"auth core\""),
    refuses("prism_bucket_missing", {"prism", "--sorrel-bucket"}, "--sorrel-bucket requires a bucket name"),
    refuses("query_short", {"query", "who-imports"},
            "query command requires a kind and target.\nUsage: corv query <kind> <target>\nKinds: who-imports, "
            "where-symbol, component-of"),
    refuses("query_bad_kind", {"q", "--list", "x"},
            "Unknown query kind '--list'. Valid kinds: who-imports, where-symbol, component-of"),
    refuses("body_negative", {"body", "Foo", "--max-lines", "-3"}, "--max-lines requires a number"),
    refuses("body_two", {"body", "a", "b"}, "Unexpected argument 'b'. body takes one symbol name."),
    refuses("body_none", {"body"}, "'body' command requires a symbol name. Usage: corv body <symbol>"),
    refuses("diff_three", {"diff", "a", "b", "c"}, "Unexpected argument 'c'. diff takes at most two snapshot IDs."),
    refuses("diff_only_to", {"diff", "--to", "HEAD"},
            "'diff' command requires a snapshot ID to compare from.\nUsage: corv diff --since <snapshot-id> [--to "
            "<snapshot-id>]"),
    refuses("dist_no_map", {"dist", "--src", "src"},
            "'dist' command requires at least one --source-map <path>. Usage: corv dist --src src/ --source-map "
            "dist/ or corv dist --src src/ --source-map dist/main.js.map --source-map dist/chunks/"),
    refuses("dist_no_src", {"dist", "--source-map", "a.map"},
            "'dist' command requires --src <dir>. Usage: corv dist --src src/ --source-map dist/main.js.map"),
    refuses("dist_three_words", {"dist", "a.map", "b.map", "c.map"},
            "Unexpected argument 'c.map'. dist takes --src, repeated --source-map, and optional --report."),
    refuses("crowd_min_size_bad", {"crowd", "--min-size", "x"}, "--min-size requires a number"),
    refuses("tagmap_none", {"tagmap"}, "tagmap requires a keyword. Usage: corv tagmap <keyword>"),
    refuses("tagmap_option_first", {"tagmap", "--limit", "5", "auth"}, "tagmap requires a keyword as first argument"),
    refuses("twins_path_missing", {"t", "--path"}, "--path requires a directory"),
    refuses("sniff_size_bad", {"sniff", "--min-crowd-size", "x"}, "Invalid number for --min-crowd-size: x"),
    refuses("sniff_size_missing", {"sniff", "--min-crowd-size"}, "--min-crowd-size requires a number"),
    refuses("coverage_severity_missing", {"coverage", "--min-severity"},
            "--min-severity requires a value (critical/high/medium/low)"),
    refuses("suppress_third_word", {"suppress", "twins", "a", "b"}, "Unexpected argument 'b'."),
    refuses("suppress_reason_missing", {"suppress", "--reason"}, "--reason requires a value"),
    refuses("suppressions_two_roots", {"suppressions", "a", "b"},
            "Unexpected positional 'b'. `suppressions` takes at most one ROOT."),
    refuses("suppressions_type_missing", {"suppressions", "--type"}, "--type requires a kind token"),
    refuses("impact_none", {"i"}, "'impact' command requires a target file path. Usage: corv impact <path>"),
    refuses("impact_two", {"impact", "a", "b"}, "Unexpected argument 'b'. impact takes one target path."),
    refuses("focus_none", {"focus"}, "focus requires a target directory. Usage: corv focus <dir>"),
    refuses("focus_option_first", {"focus", "-c", "src"}, "focus requires a target directory as first argument"),
    refuses("focus_depth_bad", {"focus", "src", "--depth", "two"}, "Invalid depth value 'two', expected a number"),
    refuses("focus_extra_word", {"focus", "src", "lib"}, "Unknown option 'lib' for 'focus' command."),
    refuses("hotspots_positional", {"hotspots", "src"}, "Unknown option 'src' for 'hotspots' command."),
    refuses("hotspots_min_bad", {"hotspots", "--min", "x"}, "Invalid min value 'x', expected a number"),
    refuses("zombie_unknown", {"zombie", "--x"}, "Unknown option '--x' for 'zombie' command."),
    refuses("health_alias_unknown", {"h", "--x"}, "Unknown option '--x' for 'health' command."),
    refuses("audit_stdout", {"audit", "--stdout"},
            "`corv audit` writes markdown reports to an artifact file only. Use `--json` for stdout-oriented "
            "automation."),
    refuses("audit_limit_bad", {"audit", "--limit", "x"}, "Invalid limit value: x"),
    refuses("doctor_project_missing", {"doctor", "--project"}, "--project requires a path"),
    refuses("plan_coupling_bad", {"plan", "--min-coupling", "high"}, "--min-coupling requires a number (0.0-1.0)"),
    refuses("plan_unknown", {"p", "--bogus"}, "Unknown option '--bogus' for 'plan' command."),
    refuses("cache_unknown_action", {"cache", "wipe"},
            "Unknown cache subcommand 'wipe'. Use 'list', 'clean', or 'prune'."),
    refuses("cache_clean_unknown", {"cache", "clean", "--all"}, "Unknown cache clean option: --all"),
    refuses("cache_max_size_missing", {"cache", "prune", "--max-size"},
            "--max-size requires a size argument (e.g., 1GB, 500MB)"),
    refuses("env_truth_days_negative", {"env-truth", "--stale-threshold-days", "-1"},
            "--stale-threshold-days must be a non-negative integer"),
    refuses("env_truth_days_overflow", {"envtruth", "--stale-threshold-days", "4294967296"},
            "--stale-threshold-days must be a non-negative integer"),
    refuses("env_truth_unknown", {"env-truth", "--bogus"}, "Unknown option '--bogus' for 'env-truth' command."),
    refuses("layoutmap_positional", {"layoutmap", "src"}, "Unknown option 'src' for 'layoutmap' command."),
    refuses("layoutmap_z_bad", {"layoutmap", "--min-z", "9999999999"},
            "Invalid z-index value '9999999999', expected a number"),
    refuses("follow_trace_without_handler", {"follow", "trace"}, "follow trace requires --handler <name>"),
    refuses("follow_limit_bad", {"follow", "--limit", "x"}, "--limit requires a number"),
    refuses("follow_to_without_value", {"follow", "trace", "--to"}, "--to requires a value"),
    refuses("prune_keep_bad", {"prune-old-artifacts", "--keep", "x"}, "--keep requires a positive number"),
    refuses("prune_two_paths", {"prune-old-artifacts", "a", "b"},
            "Unknown option 'b' for 'prune-old-artifacts' command."),
};
// Several refusals above sit at or past a limit. A query may hold 4096 bytes, so 4097 is the
// shortest that is refused. A watch port runs from 1 to 65535, so both 0 and 70000 fail.
// 4294967296 is 2 to the power 32, one more than a 32-bit unsigned number can hold, and gets the
// same message as -1. The two prism framings "auth" and " auth " count as one, so the command
// still asks for a second. Messages name the full command even when an alias was typed: "c --nope"
// speaks of 'cycles'.
CORV_CLI_CASES(CliCommandUsage, kCommandUsage);

// The classic path: legacy flag errors, root checks, mode refusals. Each case
// runs in its own work directory ("{work}").
const std::vector<CliCase> kClassicPath = {
    refuses("limit_zero", {"--limit", "0"}, "--limit requires a positive integer"),
    refuses("port_too_large", {"--port", "70000"}, "--port requires a port number (0-65535)"),
    refuses("legacy_color_word", {"--tree", "--color", "yes"}, "--color expects auto|always|never"),
    refuses("legacy_missing_path", {"nosuch"}, "Path 'nosuch' does not exist. Provide a valid file or directory."),
    refuses("legacy_conflicting_globs", {"--focus", "src/**", "--exclude-report", "src/**"},
            "Conflicting globs between --focus and --exclude-report: src/**"),
    refuses("legacy_bad_glob", {"--focus", "src/[a"},
            "--focus: invalid glob 'src/[a': unclosed character class; missing ']'"),
    refuses("git_range_three", {"git", "compare", "a..b..c"}, "Invalid range format. Use: commit1..commit2"),
    refuses("git_without_sub", {"git"}, "git requires a subcommand: compare, blame, history, or when-introduced"),
    refuses("max_depth_largest", {"-L", "18446744073709551615"}, "Invalid max depth"),
    refuses("scan_missing_root", {"scan", "/no/such/dir"}, "Root \"/no/such/dir\" (cwd: {work}) is not a directory"),
    refuses("scan_empty_root", {"scan", ""}, "Root \"<empty>\" (cwd: {work}) is not a directory"),
    with_files(refuses("scan_file_root", {"scan", "a.ts"}, "Root \"a.ts\" (cwd: {work}) is not a directory"),
               {{"a.ts", "export const a = 1;\n"}}),
    // The default scan: summary on stderr, no banner (stderr is no terminal).
    with_files(scans("corv_alone_scans", {}), {{"src/a.ts", "export const a = 1;\n"}}),
    with_files(scans("auto_scans", {"auto"}), {{"src/a.ts", "export const a = 1;\n"}}),
    with_files(scans("scan_scans", {"scan", "."}), {{"src/a.ts", "export const a = 1;\n"}}),
    // find, find --literal and tree answer on the work directory itself.
    with_files(prints("literal_find_alias", {"f", "--literal", "x"},
                      "=== Literal Matches (0 in 0 file(s)) [source: literal] ===\n"
                      "  (not found — literal absence is trustworthy)\n"),
               {{"a.ts", "export const a = 1;\n"}}),
    with_files({.name = "find_scans_first",
                .args = {"find", "zzz"},
                .expect_stdout = Exactly("Search results for: zzz\n\n=== Symbol Matches (0) ===\n"
                                         "  No symbol matches found.\n\n=== Semantic Matches (0) ===\n"
                                         "  No semantic matches found.\n\n=== Dead Code Status ===\n"
                                         "  Symbol not found as export.\n\n"),
                .expect_stderr = Exactly("[corv] No snapshot found, running initial scan...\n")},
               {{"a.ts", "export const a = 1;\n"}}),
    with_files({.name = "legacy_search_word",
                .args = {"search", "zzz", "--dead-only"},
                .expect_stdout =
                    Exactly("Search results for: zzz\n\n=== Dead Code Status ===\n  Symbol not found as export.\n\n"),
                .expect_stderr = Contains("[corv] No snapshot found")},
               {{"a.ts", "export const a = 1;\n"}}),
    with_files({.name = "tree_lists_work_dir", .args = {"tree"}, .expect_stdout = Matches("^[^/\n]+/\n└── a\\.ts {13}1\n$"),
                .expect_stderr = Exactly("")},
               {{"a.ts", "export const a = 1;\n"}}),
    // Without a root the older --tree is the default scan; with one it is the tree.
    with_files({.name = "legacy_tree_flag", .args = {"--tree", "."}, .expect_stdout = Matches("^[^/\n]+/\n└── a\\.ts {13}1\n$"),
                .expect_stderr = Exactly("")},
               {{"a.ts", "export const a = 1;\n"}}),
    refuses("legacy_slice_without_target", {"--slice"},
            "[corv][error] slice requires a target file path, e.g.: corv slice src/foo.ts"),
    with_files(refuses("legacy_slice_directory", {"--slice", "src"},
                       "[corv][error] 'src' is a directory. slice works on files.\nFor directories use: corv focus src"),
               {{"src/a.ts", "export const a = 1;\n"}}),
    refuses("legacy_trace_without_handler", {"--trace"},
            "[corv][error] trace requires a handler name, e.g.: corv trace toggle_assistant"),
    refuses("git_blame_outside_repository", {"git", "blame", "a.ts"},
            "[corv][error] not a git repository: {work}"),
    with_files(prints("git_blame_notice", {"git", "blame", "src/a.ts"},
                      "{\n  \"file\": \"src/a.ts\",\n  \"hint\": \"Use 'corv git compare' for snapshot comparison\",\n"
                      "  \"message\": \"git blame is planned for Phase 2\",\n  \"status\": \"not_implemented\"\n}\n"),
               {{"src/a.ts", "export const a = 1;\n"}}, true),
    with_files(prints("git_history_notice", {"git", "history", "--file", "a.ts"},
                      "{\n  \"file\": \"a.ts\",\n  \"hint\": \"Use 'corv git compare' for snapshot comparison\",\n"
                      "  \"limit\": 10,\n  \"message\": \"git history is planned for Phase 3\",\n"
                      "  \"status\": \"not_implemented\",\n  \"symbol\": null\n}\n"),
               {{"a.ts", "export const a = 1;\n"}}, true),
    {.name = "legacy_unknown_flag_is_skipped",
     .args = {"--bogus", "-V"},
     .expect_stdout = Exactly("corv 0.12.4\n"),
     .expect_stderr = Exactly("Ignoring unknown flag --bogus\n")},
    with_files({.name = "tauri_preset_hint",
                .args = {"--preset-tauri", "-V"},
                .expect_stdout = Exactly("corv 0.12.4\n"),
                .expect_stderr = Exactly("[corvane][warn] --preset-tauri: No src-tauri/ found. Try: corvane init  "
                                         "(Rust auto-detected)\n")},
               {{"Cargo.toml", "[package]\nname = \"x\"\n"}}),
    with_files({.name = "verbose_ignore_file_before_version",
                .args = {"--tree", "-v", "-V"},
                .expect_stdout = Exactly("corv 0.12.4\n"),
                .expect_stderr = Exactly("[corv] loaded 3 patterns from .corvignore\n")},
               {{".corvignore", "dist\nbuild/**\n*.log\n"}}),
    with_files(prints("quiet_ignore_file", {"--tree", "-V"}, "corv 0.12.4\n"), {{".corvignore", "dist\n"}}),
    with_files(refuses("json_path_guard", {"--json", "main.ts"},
                       "--json: refusing to overwrite existing file 'main.ts': its name does not end in .json"),
               {{"main.ts", "export const a = 1;\n"}}),
};
// 18446744073709551615 is the largest 64-bit unsigned number, so max_depth_largest tries the very
// end of the range and expects a refusal. An unknown legacy flag is skipped with a notice, and the
// -V after it still answers. The ignore file in verbose_ignore_file_before_version has three
// lines, hence "3 patterns", and without -v nothing is said about it. The tree patterns leave the
// root's name open, as [^/\n]+, because the work directory's name is not known beforehand, and
// {13} stands for the spaces before the line count.
CORV_CLI_CASES(CliClassicPath, kClassicPath);

}  // namespace
}  // namespace corv::testing

namespace corv::testing {
namespace {

// A reader that closes the pipe early ends the run quietly with status 0.
TEST(CliBrokenPipe, EndsQuietly) {
    // One very short and one long answer, so the early close is tried on a single line as well as
    // on a large text. Both are flags without spaces or shell characters, which matters because
    // they are pasted unquoted into the bash command.
    for (const char* args : {"--version", "--help-full"}) {
        platform::ProcessSpec spec;
        // bash assigns the word after the -c text to $0, so the program's path arrives as an
        // argument and, quoted there, survives spaces. head -c0 reads nothing and exits at once,
        // which closes the pipe. Without pipefail the pipeline's status would be that of head,
        // which is 0, and a failing corv would go unnoticed. The test does not force which side is
        // quicker: if corv writes before head has gone, the bytes sit in the pipe's buffer and the
        // expected result is the same.
        spec.argv = {"bash", "-c", "set -o pipefail; \"$0\" " + std::string(args) + " | head -c0", program_path("corv")};
        // A bound on the wait, so that a program stuck on the closed pipe fails the test instead
        // of holding up the whole run.
        spec.timeout = std::chrono::seconds(60);
        auto run = platform::run_process(spec);
        // ASSERT rather than EXPECT, because the lines below reach into the result through run->
        // and need one to be there.
        ASSERT_TRUE(run.ok());
        // A corv ended by the SIGPIPE signal would show here as 141, which is 128 plus signal 13,
        // and an ordinary fatal error as 101, the status finish_fatal gives one. 0 means it
        // noticed the closed pipe and finished by itself.
        EXPECT_EQ(run->exit_code, 0) << args;
        // stderr is shared by bash, head and corv, so an error line from one of the three would
        // show. The closed pipe has to pass without even a "Broken pipe" message.
        EXPECT_EQ(run->stderr_text, "") << args;
    }
}

}  // namespace
}  // namespace corv::testing
