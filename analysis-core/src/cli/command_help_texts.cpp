/*
 * Holds the detailed help of the subcommands as compile-time text and finds the text for a given
 * word. The texts are raw string literals, so their line breaks, indentation and column spacing
 * are part of the result. A table pairs words with texts, and two words may share one text. The
 * lookup walks that table and hands back a view of the literal, or nothing. All of it is constant,
 * so calls need no set-up and no order. Nothing links the texts to the parser: an option or
 * default changed there must be changed here by hand.
 */
#include "cli/command_help_texts.h"

#include <array>
#include <utility>

namespace corv::cli {

namespace {

// The literal begins right after the opening parenthesis and stops right before the closing one,
// so the view has no line break at either end; a caller that wants a final one adds it. A closing
// parenthesis directly followed by a double quote inside the text would end the literal early. The
// later texts follow this layout: title line, USAGE, optional parts, EXAMPLES.
constexpr std::string_view kAuto = R"(corv auto - Full auto-scan with stack detection (default command)

USAGE:
    corv [auto] [OPTIONS] [ROOTS...]

DESCRIPTION:
    Scans the roots (default: the current directory), detects the project's
    stack, builds or refreshes the snapshot in the cache and prints the run
    summary.

OPTIONS:
    --full-scan              Rescan every file, ignoring the cached snapshot
    --scan-all               Scan all files, hidden and ignored ones included
    --no-duplicates          Hide duplicate-export sections
    --no-dynamic-imports     Hide dynamic-import sections
    --agent-json             Deprecated: use `corv context --json`
    --for-agent-feed         Deprecated: use `corv context --json`

EXAMPLES:
    corv
    corv auto apps/web apps/api

RELATED COMMANDS:
    corv scan, corv context, corv report)";

// CliCommand has no alternative for agent: the word stands for auto with --agent-json. The options
// are not repeated but referred to kAuto, so a new auto option needs no second entry here.
constexpr std::string_view kAgent = R"(corv agent - Agent bundle JSON (shortcut for auto --agent-json)

USAGE:
    corv agent [OPTIONS] [ROOTS...]

DESCRIPTION:
    Scans like `corv auto` and prints the agent bundle as one JSON document.
    Takes the options of `corv auto`.

EXAMPLES:
    corv agent
    corv agent --full-scan src

RELATED COMMANDS:
    corv context --json, corv repo-view)";

// Descriptions start 25 characters after the start of the option: "--full-scan" takes 11 and 14
// spaces follow. The seconds of --wait are joined with an equals sign, since a word standing alone
// is a root in the usage line.
constexpr std::string_view kScan = R"(corv scan - Build/update snapshot for current HEAD

USAGE:
    corv scan [OPTIONS] [ROOTS...]

OPTIONS:
    --full-scan              Rescan every file, ignoring the cached snapshot
    --scan-all               Scan all files, hidden and ignored ones included
    --watch                  Keep the snapshot up to date while files change
    --replace                With --watch: stop another watcher and take over
    --wait                   With --watch: wait for another watcher to finish
    --wait=<SECONDS>         With --watch: wait at most this many seconds

EXAMPLES:
    corv scan
    corv scan --watch --replace

RELATED COMMANDS:
    corv auto, corv watch)";

// The modes exclude one another and therefore stand apart from the options. --port belongs to
// --http or --report, whose defaults differ (5174 and 5075), so each default is given with its
// mode. The range starts at 1, unlike in kReport.
constexpr std::string_view kWatch = R"(corv watch - Single-instance watch loop with co-processes

USAGE:
    corv watch [MODE] [OPTIONS] [ROOTS...]

MODES (one at most):
    --dev                    Foreground watcher (default)
    --bg                     Start a detached watcher; log in .corvane/watch.log
    --lsp                    Also start the language server (corvane-lsp)
    --http                   Also start the MCP server over HTTP (port 5174)
    --report                 Also serve a live HTML report (port 5075)

OPTIONS:
    --port <PORT>            Port of the --http or --report server (1-65535)
    --replace                Stop another watcher of this repository and take over
    --wait                   Wait for another watcher to finish
    --wait=<SECONDS>         Wait at most this many seconds
    --full-scan              Rescan every file at start
    --scan-all               Scan all files, hidden and ignored ones included

EXAMPLES:
    corv watch
    corv watch --http --port 5200

RELATED COMMANDS:
    corv scan --watch)";

// Square brackets around a number mean it may be left out: "--top" alone shows 50 items, "--top
// 20" shows 20, and "--summary" alone shows 5. --loc and --min-loc are one setting, as are --match
// and --path, so their lines must change together.
constexpr std::string_view kTree = R"(corv tree - Display LOC tree / structural overview

USAGE:
    corv tree [OPTIONS] [ROOTS...]

OPTIONS:
    -L, --depth <N>          Deepest level shown
    --summary [N]            Summary of the N largest items (default 5)
    --top [N]                Only the N largest items (default 50)
    --loc <N>                Lines-of-code threshold (default 1000)
    --min-loc <N>            Same as --loc
    --match <REGEX>          Only paths matching the regular expression
    --path <REGEX>           Same as --match
    --files                  Print matching file paths only
    -H, --show-hidden        Include hidden files
    --show-ignored           Show ignored files
    --find-artifacts         Mark build artifacts and generated files

EXAMPLES:
    corv tree -L 2
    corv tree --top 20 src

RELATED COMMANDS:
    corv focus, corv hotspots)";

// The path stands in angle brackets because it is required; kContext puts its file in square ones.
// No default is given for --depth, while kFocus names 2, so the two lines are not interchangeable.
constexpr std::string_view kSlice = R"(corv slice - Extract file + dependencies for AI context

USAGE:
    corv slice <PATH> [OPTIONS]

OPTIONS:
    -c, --consumers          Include the files that import the target
    --root <PATH>            Project root (default: .)
    --depth <N>              Dependency depth
    --rescan                 Rescan before slicing

EXAMPLES:
    corv slice src/main.ts
    corv s src/api.ts --consumers

RELATED COMMANDS:
    corv impact, corv focus)";

// FILE is optional because the pack can also start from --file, --task, --scope or --changed.
// "--sorrel-project <NAME>" fills 23 of the 25 label characters and leaves a gap of two, so its
// second spelling, --sorrel-bucket, sits in the description.
constexpr std::string_view kContext = R"(corv context - Emit an agent-ready ContextPack

USAGE:
    corv context [FILE] [OPTIONS]

OPTIONS:
    --file <PATH>            Target file
    --task <TEXT>            Task description to build the pack for
    --scope <SCOPE>          Selector or named scope (repeatable)
    --changed                Focus on files changed in git
    --project <PATH>         Project root (default: .)
    --full                   Print the full pack instead of the short pill
    --md, --markdown         Markdown output (default)
    --json                   Raw ContextPack as JSON
    --with-sorrel            Add intents from sorrel
    --no-sorrel              Do not ask sorrel
    --sorrel-project <NAME>  sorrel bucket to read (also --sorrel-bucket)

EXAMPLES:
    corv context --task "fix auth"
    corv context src/auth.ts --json

RELATED COMMANDS:
    corv prism, corv slice)";

// There is no OPTIONS part, and the output is JSON without asking for it. kAgent speaks of the
// same agent bundle, so a change in how the bundle is described concerns both texts.
constexpr std::string_view kRepoView = R"(corv repo-view - Repository overview for AI agents

USAGE:
    corv repo-view [PROJECT]

DESCRIPTION:
    Prints the agent bundle of the project (default: .) as JSON.

EXAMPLES:
    corv repo-view
    corv repo-view ../other-project

RELATED COMMANDS:
    corv context, corv agent)";

// Options that need --literal say so on their own line, because the usage line cannot show the
// dependency. --limit carries no such mark: it holds for the ordinary search as well. A new option
// for literal search needs the same mark.
constexpr std::string_view kFind = R"(corv find - Semantic search for symbols and parameters

USAGE:
    corv find <QUERY...> [OPTIONS]

OPTIONS:
    -s, --symbol <PATTERN>   Symbol name pattern
    --pattern <PATTERN>      Same as --symbol
    -f, --file <PATTERN>     File path pattern (with --literal)
    --impact <FILE>          Files affected by a file
    --similar <NAME>         Symbols with similar names
    --lang <LANGUAGE>        Only this language
    --dead                   Only dead symbols
    --exported               Only exported symbols
    --or                     Several queries as one alternation
    --limit <N>              At most N results
    --literal                Exact identifier occurrences in the file text
    --whole-token            With --literal: whole tokens only
    --group-by-file          With --literal: counts per file
    --offset <N>             With --literal: skip N hits
    --count-only, --slim     With --literal: counts only

EXAMPLES:
    corv find useAuth
    corv find "Props Options"
    corv f --literal overlay-backdrop

RELATED COMMANDS:
    corv occurrences, corv query)";

// Repeats the literal-search switches of kFind without the "With --literal" mark, since this
// command has no other mode. --limit sets the page size and --offset its start: with --limit 50,
// --offset 50 begins at the 51st hit.
constexpr std::string_view kOccurrences = R"(corv occurrences - Literal exact-identifier scan (truth layer)

USAGE:
    corv occurrences <IDENT> [OPTIONS]

OPTIONS:
    --root <PATH>            Root to search (repeatable; default: .)
    --whole-token            Whole tokens only
    --group-by-file          Counts per file
    --limit <N>              At most N hits per page
    --offset <N>             Skip N hits
    --count-only, --slim     Counts only, no hit list

EXAMPLES:
    corv occurrences handleSubmit
    corv occurrences z-index --group-by-file --json

RELATED COMMANDS:
    corv find --literal)";

// A former `--findings` or bare `--summary` is rewritten to this command with an AliasNotice, so
// users of the old flags end up here too; the text shows the new form alone. JSON is the normal
// output, hence no --json among the options.
constexpr std::string_view kFindings = R"(corv findings - Emit findings JSON to stdout

USAGE:
    corv findings [--summary] [ROOTS...]

DESCRIPTION:
    Scans afresh and prints every finding (dead exports, cycles, twins, ...)
    as JSON, for pipes and CI jobs.

OPTIONS:
    --summary                Only the summary block (counts and scores)

EXAMPLES:
    corv findings > findings.json
    corv findings --summary | jq .

RELATED COMMANDS:
    corv lint, corv health)";

// Found under both "dead" and "unused", so one edit changes the help of both words. Second
// spellings stand in the descriptions because the label column is too narrow: "--with-ambient,
// --include-ambient" would take 33 characters of 25.
constexpr std::string_view kDead = R"(corv dead - Detect unused exports / dead code

USAGE:
    corv dead [OPTIONS] [PATHS...]

OPTIONS:
    --confidence <LEVEL>     Keep this confidence level (high, medium, low)
    --top <N>                At most N results
    --full, --all            All results, no limit
    --path <PATTERN>         Only files whose path matches
    --with-tests             Include test files (excluded by default)
    --exclude-tests          Exclude test files
    --with-helpers           Include helper and utility files
    --with-shadows           Include shadowed exports
    --with-ambient           Include ambient declarations (also --include-ambient)
    --with-dynamic           Include dynamically imported files (also --include-dynamic)

EXAMPLES:
    corv dead --confidence high
    corv unused --top 5 src

RELATED COMMANDS:
    corv twins, corv zombie)";

// --path and --breaking-only choose which cycles appear, while --explain and --legacy change how
// they are shown. One member is enough for --path: a cycle between src/a.ts and lib/b.ts is kept
// for "--path lib".
constexpr std::string_view kCycles = R"(corv cycles - Detect circular import chains

USAGE:
    corv cycles [OPTIONS] [PATHS...]

OPTIONS:
    --path <PATTERN>         Only cycles through a file at or under this path
    --breaking-only          Only cycles that break compilation
    --explain                Explain each cycle
    --legacy                 Older output grouped by pattern

EXAMPLES:
    corv cycles --breaking-only
    corv c --explain

RELATED COMMANDS:
    corv health, corv lint)";

// Position decides the meaning of the free words: in the second example save_file is the handler
// and apps/desktop a root. --handler gives the name without relying on that order.
constexpr std::string_view kTrace = R"(corv trace - Trace a Tauri/IPC handler end-to-end

USAGE:
    corv trace <HANDLER> [ROOTS...]

OPTIONS:
    --handler <NAME>         Handler name (instead of the first word)

EXAMPLES:
    corv trace save_file
    corv trace save_file apps/desktop

RELATED COMMANDS:
    corv commands, corv events)";

// "commands" is a subcommand of its own about Tauri handlers, not a list of what corv can do.
// --missing and --unused look at the same link from its two ends, so their descriptions have to
// stay mirror images.
constexpr std::string_view kCommands = R"(corv commands - Tauri FE<->BE handler coverage analysis

USAGE:
    corv commands [OPTIONS] [PATHS...]

OPTIONS:
    --name <PATTERN>         Only commands whose name matches
    --limit <N>              At most N results
    --missing                Frontend calls without a backend handler (also --missing-only)
    --unused                 Backend handlers without frontend calls (also --unused-only)
    --no-duplicates          Hide duplicate-export sections
    --no-dynamic-imports     Hide dynamic-import sections

EXAMPLES:
    corv commands --missing

RELATED COMMANDS:
    corv trace, corv events)";

// The positional PATH and --path are separate: the option is a text filter, so "--path /api" keeps
// routes with /api in their path or file name. --json appears in an example but not in the list
// because it is one of the GlobalFlags, which may stand anywhere on the line.
constexpr std::string_view kRoutes = R"(corv routes - List backend/web routes (FastAPI/Flask)

USAGE:
    corv routes [OPTIONS] [PATH]

OPTIONS:
    --framework <NAME>       Only routes of this framework
    --path <TEXT>            Only routes whose path or file contains the text

EXAMPLES:
    corv routes --framework fastapi
    corv routes --path /api --json

RELATED COMMANDS:
    corv commands)";

// The terms are spelled out because "orphan" changes its meaning between texts: a listener here, a
// file in kZombie, a declaration or code reference in kEnvTruth. Wording copied from one to
// another would mislead.
constexpr std::string_view kEvents = R"(corv events - Show event flow and issues

USAGE:
    corv events [OPTIONS] [PATHS...]

OPTIONS:
    --ghosts                 Only ghost events: emitted, never listened to (also --ghost)
    --orphans                Only orphan listeners: listening, never emitted (also --orphan)
    --races                  Only potential races (several emitters)
    --fe-sync                Frontend-to-frontend synchronisation events
    --no-duplicates          Hide duplicate-export sections
    --no-dynamic-imports     Hide dynamic-import sections

EXAMPLES:
    corv events --ghosts

RELATED COMMANDS:
    corv pipelines, corv commands)";

// The command has no options of its own, so the OPTIONS part is left out. The --json of the
// example is the global flag.
constexpr std::string_view kPipelines = R"(corv pipelines - Pipeline summary (events/commands/risks)

USAGE:
    corv pipelines [PATHS...]

EXAMPLES:
    corv pipelines
    corv pipelines --json

RELATED COMMANDS:
    corv events, corv commands)";

// With no options to describe, the DESCRIPTION carries the list of what is reported. A new kind of
// insight has to be added to that sentence by hand.
constexpr std::string_view kInsights = R"(corv insights - AI insights summary

USAGE:
    corv insights [PATH]

DESCRIPTION:
    Short findings for agents: cross-language pairs, huge files, duplicate
    exports, long re-export chains, missing Tauri handlers.

EXAMPLES:
    corv insights --json

RELATED COMMANDS:
    corv health, corv findings)";

// The snapshot is named as the source, so the summaries are those of a scan and not a fresh
// reading of the three files. The file names are a fixed list in the text; another manifest kind
// needs an edit here.
constexpr std::string_view kManifests = R"(corv manifests - Manifest summaries

USAGE:
    corv manifests [PATH]

DESCRIPTION:
    The package.json, Cargo.toml and pyproject.toml summaries recorded in the
    snapshot, per root.

EXAMPLES:
    corv manifests --json

RELATED COMMANDS:
    corv info)";

// Shows the least a text contains: title, USAGE and EXAMPLES, here with related commands added. A
// new command can start from this one and gain parts as it gains options.
constexpr std::string_view kInfo = R"(corv info - Show snapshot metadata and project info

USAGE:
    corv info [PATH]

EXAMPLES:
    corv info

RELATED COMMANDS:
    corv manifests, corv doctor)";

// --deep stands for --ts, --react and --memory together, so a new group of checks that joins it
// changes its line as well. Exit status 1 for violations is promised with --fail alone, which is
// why the CI example includes it.
constexpr std::string_view kLint = R"(corv lint - Structural lint and policy checks

USAGE:
    corv lint [OPTIONS] [PATHS...]

OPTIONS:
    --entrypoints            Check that entrypoint files exist and are configured
    --tauri                  Tauri command and event contract checks
    --deep                   Include the TypeScript, React and memory checks
    --ts                     Include the TypeScript checks
    --react                  Include the React checks
    --memory                 Include the memory-leak checks
    --sarif                  Output in SARIF
    --fail                   Exit with status 1 when a violation is found (CI)
    --no-duplicates          Hide duplicate-export sections
    --no-dynamic-imports     Hide dynamic-import sections

EXAMPLES:
    corv lint --fail --sarif > lint.sarif

RELATED COMMANDS:
    corv findings, corv cycles)";

// --port matters together with --serve, as in the second example. Its range begins at 0 while that
// of kWatch begins at 1, so the two lines must not be copied over each other.
constexpr std::string_view kReport = R"(corv report - Generate HTML report + cached artifacts

USAGE:
    corv report [OPTIONS] [PATHS...]

OPTIONS:
    -o, --output <FILE>      Write the HTML report to this file
    --serve                  Serve the report locally after writing it
    --port <PORT>            Port of the report server (0-65535)
    --editor <NAME>          Editor for report links (code, cursor, windsurf, jetbrains)

EXAMPLES:
    corv report
    corv report -o out.html --serve --port 9000

RELATED COMMANDS:
    corv findings, corv audit)";

// USAGE writes --task twice because a comparison needs two framings or more; one is not enough.
// --with-sorrel is marked as the default here but not in kContext, so the otherwise similar sorrel
// lines are not interchangeable.
constexpr std::string_view kPrism = R"(corv prism - Compare task framings and score conceptual smear

USAGE:
    corv prism --task <TEXT> --task <TEXT> [OPTIONS]

OPTIONS:
    -t, --task <TEXT>        A framing of the task (two or more; also positional)
    --limit <N>              Most examples per section (default 8)
    --project <PATH>         Project root (default: .)
    --with-sorrel            Use the sorrel memory overlay (default)
    --no-sorrel              Do not ask sorrel
    --sorrel-project <NAME>  sorrel bucket to read (also --sorrel-bucket)
    --json                   Report as JSON

EXAMPLES:
    corv prism --task "auth" --task "auth core"

RELATED COMMANDS:
    corv context)";

// The usage has no word "jq": the filter itself is the first argument, and "jq" serves as the key
// of this text. The single quotes in the examples matter, since a shell would otherwise treat | as
// a pipe and expand $NAME.
constexpr std::string_view kJq = R"(corv jq - Query snapshot with jq-style filters

USAGE:
    corv '<filter>' [OPTIONS]

OPTIONS:
    -r, --raw-output         Print strings without quotes
    -c, --compact-output     One line per result
    -e, --exit-status        Exit 1 when there is no result or every result is null or false
    --arg <NAME> <VALUE>     Bind $NAME to a string
    --argjson <NAME> <JSON>  Bind $NAME to a JSON value
    --snapshot <PATH>        Read this snapshot file instead of the project's

EXAMPLES:
    corv '.files | length'
    corv '.metadata' -r

RELATED COMMANDS:
    corv query)";

// Shared by "query" and "q". where-symbol takes a bare name or one tied to a file with two colons,
// such as src/auth.ts::useAuth, which helps when several files declare the same name.
constexpr std::string_view kQuery = R"(corv query - Graph queries (who-imports, who-exports, etc.)

USAGE:
    corv query <KIND> <TARGET>
    corv q <KIND> <TARGET>

KINDS:
    who-imports <FILE>       Files that import the file
    where-symbol <NAME>      Where a symbol is declared (NAME or file::NAME)
    component-of <FILE>      Barrels and modules that contain the file

EXAMPLES:
    corv query who-imports src/utils.ts
    corv q where-symbol useAuth

RELATED COMMANDS:
    corv body, corv find)";

// The cap applies to each body and not to the whole answer: a name that matches three bodies can
// give up to 3 * 200 = 600 lines by default. --line-cap is a second spelling of the same setting.
constexpr std::string_view kBody = R"(corv body - Show the bounded source body/range of a symbol

USAGE:
    corv body <SYMBOL> [OPTIONS]

OPTIONS:
    --max-lines <N>          At most N lines per body (default 200; also --line-cap)

EXAMPLES:
    corv body useAuth
    corv body Store::save --max-lines 40

RELATED COMMANDS:
    corv query where-symbol)";

// Both ends can be given by position or by option, so "corv diff main" and "corv diff --since
// main" ask the same thing. Without TO or --to the comparison runs against the current snapshot.
constexpr std::string_view kDiff = R"(corv diff - Compare snapshots between branches/commits

USAGE:
    corv diff <SINCE> [TO] [OPTIONS]

OPTIONS:
    --since <ID>             Snapshot ID, branch, commit or path to compare from
    --to <ID>                Snapshot to compare with (default: the current one)
    --changed-files          Only the files changed in git since SINCE
    --problems-only          Only regressions
    --jsonl                  One change per line as JSON
    --auto-scan-base         Scan SINCE in a temporary work tree first

EXAMPLES:
    corv diff main
    corv diff --since HEAD~3 --problems-only

RELATED COMMANDS:
    corv impact)";

// The pattern comes before the roots, so in "corv crowd message src" the word message is the
// pattern and src a root. With no pattern at all the command behaves as with --auto.
constexpr std::string_view kCrowd = R"(corv crowd - Detect functional crowds (similar files clustering)

USAGE:
    corv crowd [PATTERN] [ROOTS...] [OPTIONS]

OPTIONS:
    -a, --auto               Find every crowd (the default without a pattern)
    --min-size <N>           Only crowds with at least N members
    --limit <N>              At most N crowds
    --include-tests          Include test files

EXAMPLES:
    corv crowd
    corv crowd message src

RELATED COMMANDS:
    corv tagmap, corv sniff)";

// Takes its words in the order of kCrowd, but the keyword is required. --limit counts per section:
// with --limit 5, an answer of three sections can hold 15 entries.
constexpr std::string_view kTagmap = R"(corv tagmap - Unified search around a keyword

USAGE:
    corv tagmap <KEYWORD> [OPTIONS] [ROOTS...]

OPTIONS:
    --limit <N>              At most N entries per section
    --include-tests          Include test files

EXAMPLES:
    corv tagmap auth

RELATED COMMANDS:
    corv crowd, corv find)";

// --dead-only narrows the result, whereas --include-suppressed and --ignore-conventions widen it.
// The last one sets aside the conventions as an excuse and not the twins they explain, so more
// twins appear.
constexpr std::string_view kTwins = R"(corv twins - Find dead parrots (0 imports) and duplicate exports

USAGE:
    corv twins [OPTIONS] [PATH]

OPTIONS:
    --path <DIR>             Directory to analyse
    --dead-only              Only dead parrots
    --include-tests          Include test files
    --include-suppressed     Show findings hidden by suppressions
    --ignore-conventions     Show twins explained by framework conventions

EXAMPLES:
    corv twins --dead-only

RELATED COMMANDS:
    corv dead, corv suppress)";

// Four usage lines are needed because the forms take different words: --list and --clear name no
// finding, while --remove repeats the type and symbol of the entry. Types are written with
// underscores, as in dead_parrot, unlike the hyphens of the options.
constexpr std::string_view kSuppress = R"(corv suppress - Mark findings as false positives

USAGE:
    corv suppress <TYPE> <SYMBOL> [OPTIONS]
    corv suppress --list
    corv suppress --clear
    corv suppress --remove <TYPE> <SYMBOL>

TYPES:
    twins, dead_parrot, dead_export, circular

OPTIONS:
    --file <PATH>            Only in this file
    --reason <TEXT>          Why the finding is acceptable
    --list                   Show the suppressions
    --remove                 Remove a suppression
    --clear                  Remove all suppressions

EXAMPLES:
    corv suppress twins formatDate --reason "intentional re-export"

RELATED COMMANDS:
    corv twins, corv suppressions)";

// Concerns silencers written in the source code, such as ts-ignore and noqa, while kSuppress
// manages the marks of corv itself. "--type ts-ignore,noqa" selects the same kinds as giving
// --type twice.
constexpr std::string_view kSuppressions = R"(corv suppressions - Source-side silencer inventory

USAGE:
    corv suppressions [ROOT] [OPTIONS]

OPTIONS:
    --type <KIND>            Only these kinds (repeatable, comma lists allowed)
    --summary                Counts per kind
    --no-fixtures            Leave fixture files out (default)
    --include-fixtures       Include fixture files
    --json                   Records as JSON

EXAMPLES:
    corv suppressions --summary
    corv suppressions --type ts-ignore,noqa

RELATED COMMANDS:
    corv suppress)";

// --src and --source-map are required although they are listed under OPTIONS; USAGE shows this by
// leaving them outside the square brackets. The three dots mark --source-map as repeatable.
// --report adds a file to the normal output and does not replace it.
constexpr std::string_view kDist = R"(corv dist - Verify tree-shaking from production source maps

USAGE:
    corv dist --src <DIR> --source-map <PATH>... [OPTIONS]

OPTIONS:
    --src <DIR>              Source directory
    --source-map <PATH>      Source map file or directory (repeatable)
    --report <FILE>          Also write the result as JSON to this file

EXAMPLES:
    corv dist --src src/ --source-map dist/
    corv dist --src src/ --source-map dist/main.js.map --report out/dist.json

RELATED COMMANDS:
    corv dead)";

// The levels run from most to least severe and the option sets the lowest one kept: "medium" keeps
// critical, high and medium and drops low. That differs from --confidence in kDead, which keeps
// the one level named.
constexpr std::string_view kCoverage = R"(corv coverage - Analyze test coverage gaps (structural coverage)

USAGE:
    corv coverage [OPTIONS] [ROOTS...]

OPTIONS:
    --gaps                   Coverage gaps (the default)
    --tests                  Structural test report
    --handlers               Only handler gaps (also --handlers-only)
    --events                 Only event gaps (also --events-only)
    --min-severity <LEVEL>   critical, high, medium or low

EXAMPLES:
    corv coverage --handlers

RELATED COMMANDS:
    corv health)";

// Each of the three "-only" switches picks one part of the combined analysis. --min-crowd-size has
// the role of --min-size in kCrowd under another spelling, so the line cannot be copied across.
constexpr std::string_view kSniff = R"(corv sniff - Sniff for code smells (aggregate analysis)

USAGE:
    corv sniff [OPTIONS] [PATH]

OPTIONS:
    --path <DIR>             Directory to analyse
    --dead-only              Only dead parrots
    --twins-only             Only twins
    --crowds-only            Only crowds
    --min-crowd-size <N>     Smallest crowd reported
    --include-tests          Include test files

EXAMPLES:
    corv sniff --crowds-only

RELATED COMMANDS:
    corv twins, corv crowd)";

// Looks towards importers, the opposite direction to the dependencies of kSlice. If b.ts imports
// the target and c.ts imports b.ts, then c.ts lies one level deeper than b.ts, and --depth decides
// whether it is still reported.
constexpr std::string_view kImpact = R"(corv impact - Analyze impact of modifying/removing a file

USAGE:
    corv impact <PATH> [OPTIONS]

OPTIONS:
    --depth <N>              Deepest level of transitive importers (also --max-depth)
    --root <PATH>            Project root

EXAMPLES:
    corv impact src/lib/api.ts
    corv i src/utils.ts --depth 2

RELATED COMMANDS:
    corv slice, corv diff)";

// Works on a directory where kSlice takes one file, so a consumer is an importer from outside: an
// import between two files of src/auth does not make either of them a consumer.
constexpr std::string_view kFocus = R"(corv focus - Extract holographic context for a directory

USAGE:
    corv focus <DIR> [OPTIONS]

OPTIONS:
    -c, --consumers          Include outside files that import the directory
    --depth <N>              Dependency depth (default 2)
    --root <PATH>            Project root

EXAMPLES:
    corv focus src/auth --consumers

RELATED COMMANDS:
    corv slice, corv hotspots)";

// --leaves asks for the files with 0 importers, the very ones that "--min 1" already drops, so the
// two options pull in opposite directions.
constexpr std::string_view kHotspots = R"(corv hotspots - Import frequency heatmap (core vs peripheral)

USAGE:
    corv hotspots [OPTIONS]

OPTIONS:
    --min <N>                Only files with at least N importers
    --limit <N>              At most N files
    --root <PATH>            Project root
    --leaves                 Only files without importers
    --coupling               Show importer and imported counts

EXAMPLES:
    corv hotspots --limit 20

RELATED COMMANDS:
    corv focus, corv impact)";

// The scopes other than "all" are commands with their own text in the table; a renamed command has
// to be renamed in this list too. --handler and --to serve the trace scope, and this --to has
// nothing to do with the one in kDiff.
constexpr std::string_view kFollow = R"(corv follow - Unified signal follower

USAGE:
    corv follow [SCOPE] [OPTIONS] [PATHS...]

SCOPES:
    all (default), dead, cycles, twins, hotspots, trace, commands, events, pipelines

OPTIONS:
    --limit <N>              Limit results where the scope supports it
    --handler <NAME>         Handler name for the trace scope
    --to <NAME>              Same as --handler

EXAMPLES:
    corv follow
    corv follow trace --handler save_file

RELATED COMMANDS:
    corv dead, corv cycles, corv twins)";

// The bound of --min-zindex is inclusive: 100 keeps layers 100 and 250 and drops 99. This text has
// no RELATED COMMANDS part, so its literal closes right after the example.
constexpr std::string_view kLayoutmap = R"(corv layoutmap - Analyze CSS layout properties

USAGE:
    corv layoutmap [OPTIONS]

OPTIONS:
    --zindex-only            Only z-index layers (also --zindex, --z-index)
    --sticky-only            Only sticky and fixed elements (also --sticky)
    --grid-only              Only grid containers (also --grid)
    --min-zindex <N>         Only z-index values of at least N (also --min-z)
    --exclude <GLOB>         Skip matching paths (repeatable)
    --root <PATH>            Project root (default: .)

EXAMPLES:
    corv layoutmap --zindex-only --min-zindex 100)";

// Merges three kinds of finding into one list and offers no switch for a single kind; the related
// commands are the way to look at dead exports or twins alone.
constexpr std::string_view kZombie = R"(corv zombie - Find all zombie code (combined analysis)

USAGE:
    corv zombie [OPTIONS] [ROOTS...]

DESCRIPTION:
    Dead exports, orphan files and shadow exports in one list.

OPTIONS:
    --include-tests          Include test files

EXAMPLES:
    corv zombie

RELATED COMMANDS:
    corv dead, corv twins)";

// The short counterpart of kAudit: this command gives a summary, the audit writes files. The
// --include-tests option implies that test files are left out unless asked for.
constexpr std::string_view kHealth = R"(corv health - Quick health check summary

USAGE:
    corv health [OPTIONS] [ROOTS...]

DESCRIPTION:
    Cycles, dead exports and twins in one short summary.

OPTIONS:
    --include-tests          Include test files

EXAMPLES:
    corv health
    corv h --json

RELATED COMMANDS:
    corv audit, corv findings)";

// The result goes to files, so --no-open exists for runs without a desktop: by default the written
// report is opened. --limit counts per section, not for the audit as a whole.
constexpr std::string_view kAudit = R"(corv audit - Full codebase audit with actionable findings

USAGE:
    corv audit [OPTIONS] [ROOTS...]

DESCRIPTION:
    Writes the audit as Markdown files into the artifact directory.

OPTIONS:
    -t, --todos              Also write the to-do list
    --limit <N>              At most N entries per section
    --no-open                Do not open the written report
    --include-tests          Include test files

EXAMPLES:
    corv audit -t

RELATED COMMANDS:
    corv health, corv report)";

// By this text, --fix and --apply-suppressions are the options that change something; the others
// choose checks, list findings or adjust the run. --fix asks before it acts and --yes drops the
// question, so both together run unattended.
constexpr std::string_view kDoctor = R"(corv doctor - Operator-facing trust diagnostics

USAGE:
    corv doctor [OPTIONS] [ROOTS...]

OPTIONS:
    --project <PATH>         Project to diagnose
    --cache                  Cache identity checks
    --scope                  Snapshot scope checks
    --list                   List the findings
    --fix                    Apply the quick wins (asks first)
    --yes                    Do not ask
    --apply-suppressions     Write suggested suppressions to the ignore file
    --include-tests          Include test files

EXAMPLES:
    corv doctor
    corv doctor --json

RELATED COMMANDS:
    corv cache)";

// Shared by "plan" and "p". --target-layout takes pairs joined by commas, so two layers a and b
// would read a=src/a,b=src/b. With --all several formats are written at once, and the example then
// gives -o a path without an extension.
constexpr std::string_view kPlan = R"(corv plan - Generate architectural refactoring plan

USAGE:
    corv plan [OPTIONS] [TARGETS...]

OPTIONS:
    -o, --output <PATH>      Write the result to this file
    --md, --markdown         Markdown (default)
    --json                   JSON
    --script, --sh           Shell script of the moves
    --all                    Markdown, JSON and script files at once
    --no-open                Do not open the written report
    --target-layout <SPEC>   Target directory per layer: layer=path,...
    --min-coupling <X>       Accepted; no effect yet
    --max-module-size <N>    Accepted; no effect yet
    --include-tests          Accepted; no effect yet

EXAMPLES:
    corv plan src
    corv p src --all -o out/plan

RELATED COMMANDS:
    corv cycles)";

// The options are headed CLEAN OPTIONS because they belong to that subcommand and not to list.
// Without --force nothing is removed. --max-size drops the oldest buckets first: with buckets of
// 400, 300 and 500 MB from old to new and a cap of 1GB, removing the first brings 1200 down to
// 800.
constexpr std::string_view kCache = R"(corv cache - Manage snapshot cache

USAGE:
    corv cache <SUBCOMMAND> [OPTIONS]

SUBCOMMANDS:
    list, ls                 List cached projects
    clean, prune             Remove cache buckets (also gc, clear-stale, purge, rm)

CLEAN OPTIONS:
    -p, --project <DIR>      Only the bucket of this project
    --older-than <AGE>       Only buckets at least this old (7d or a day count)
    --max-size <SIZE>        Cap the total size, oldest first (1GB, 500MB, 250M, bytes)
    -f, --force              Remove; without it only show what would go

EXAMPLES:
    corv cache list
    corv cache clean --older-than 30d --force

RELATED COMMANDS:
    corv doctor)";

// Found under "env-truth" and "envtruth". "--stale-threshold-days <N>" has 26 characters and does
// not fit the 25 of the label column, so its description moves to the next line, indented by 4 +
// 25 = 29 spaces. The values of --fail-on wrap to the same column.
constexpr std::string_view kEnvTruth = R"(corv env-truth - Audit env declaration drift

USAGE:
    corv env-truth [OPTIONS] [PATHS...]

OPTIONS:
    --md, --markdown         Markdown output (default)
    --json                   JSON output
    --name <VAR>             Only this variable
    --paths <LIST>           Restrict the scan to these paths (comma-separated)
    --fail-on <KIND>         CI gate (repeatable): stale-sealed-overrides-fresh-plain,
                             stale-overrides-fresh, multi-source-mismatch,
                             orphan-code-reference, orphan-declaration, any
    --no-orphans             Drop orphan code references
    --include-orphans        Keep them (default)
    --stale-threshold-days <N>
                             Days before a stale warning fires (default 7)

EXAMPLES:
    corv env-truth --fail-on multi-source-mismatch

RELATED COMMANDS:
    corv doctor)";

// --keep counts per `.corvane/` directory: with the default of 3, five snapshot directories leave
// the two oldest to prune, and a sub-project in the same state adds two more under --include-sub.
// Without --apply they are merely shown.
constexpr std::string_view kPruneOldArtifacts = R"(corv prune-old-artifacts - Prune old per-branch snapshot directories

USAGE:
    corv prune-old-artifacts [PATH] [OPTIONS]

DESCRIPTION:
    Older releases kept one snapshot directory per branch and commit under
    `.corvane/`. Keeps the newest few in each `.corvane/` directory and shows
    the others; nothing is deleted without --apply.

OPTIONS:
    --root <PATH>            Project root to scan (default: current directory)
    --keep <N>               Newest snapshot directories to keep per `.corvane/` (default 3)
    --include-sub            Also visit `.corvane/` directories of sub-projects
    --apply                  Really delete (default: dry run)

EXAMPLES:
    corv prune-old-artifacts
    corv prune-old-artifacts --keep 1 --include-sub --apply

RELATED COMMANDS:
    corv cache)";

// The 53 rows are 49 texts plus four second names: unused, q, p and envtruth. The count is written
// out and must follow the rows. One row too many fails to compile; one too few compiles and leaves
// a pair of empty views, whose key would match an empty word. Keys must stay unique, since a
// repeated one further down is never reached. The double braces are for std::array and the plain
// array inside it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 53> kCommandHelp = {{
    {"auto", kAuto},
    {"agent", kAgent},
    {"scan", kScan},
    {"watch", kWatch},
    {"tree", kTree},
    {"slice", kSlice},
    {"context", kContext},
    {"repo-view", kRepoView},
    {"find", kFind},
    {"occurrences", kOccurrences},
    {"findings", kFindings},
    {"dead", kDead},
    {"unused", kDead},
    {"cycles", kCycles},
    {"trace", kTrace},
    {"commands", kCommands},
    {"routes", kRoutes},
    {"events", kEvents},
    {"pipelines", kPipelines},
    {"insights", kInsights},
    {"manifests", kManifests},
    {"info", kInfo},
    {"lint", kLint},
    {"report", kReport},
    {"prism", kPrism},
    {"jq", kJq},
    {"query", kQuery},
    {"q", kQuery},
    {"body", kBody},
    {"diff", kDiff},
    {"crowd", kCrowd},
    {"tagmap", kTagmap},
    {"twins", kTwins},
    {"suppress", kSuppress},
    {"suppressions", kSuppressions},
    {"dist", kDist},
    {"coverage", kCoverage},
    {"sniff", kSniff},
    {"impact", kImpact},
    {"focus", kFocus},
    {"hotspots", kHotspots},
    {"follow", kFollow},
    {"layoutmap", kLayoutmap},
    {"zombie", kZombie},
    {"health", kHealth},
    {"audit", kAudit},
    {"doctor", kDoctor},
    {"plan", kPlan},
    {"p", kPlan},
    {"cache", kCache},
    {"env-truth", kEnvTruth},
    {"envtruth", kEnvTruth},
    {"prune-old-artifacts", kPruneOldArtifacts},
}};

}  // namespace

// Goes through the rows from the top, which is cheap for 53 short keys and leaves their order
// free. The result points into a string literal and lives as long as the program, so a caller may
// keep it after the word is gone.
std::optional<std::string_view> lookup_command_help(std::string_view word) {
    for (const auto& [key, text] : kCommandHelp) {
        // Compares length and characters exactly: "scan" matches, "Scan" and "sca" do not, so a
        // caller that accepts other spellings has to normalise the word first. Returning the text
        // copies a pointer and a length, not the characters.
        if (key == word) return text;
    }
    // A word without a row, such as "help" or "version", gives an empty optional and no error; the
    // caller must test for it before using the view.
    return std::nullopt;
}

}  // namespace corv::cli
