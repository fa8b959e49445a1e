/*
 * Builds the help screens of the command line as complete strings; nothing is printed here, and
 * the only shared input is the constant kVersion, which the main help and the full reference put
 * in their titles. Each renderer starts an output string, appends titles and literal lines in
 * display order, and hands its tables to one of two helpers that add to the end of that string.
 * One helper lays out plain two-column rows, the other a whole titled section of subcommands. The
 * order of the appends is the layout, and blank lines come from the literals and from the section
 * helper.
 */
#include "cli/help_texts.h"

#include <fmt/format.h>

#include <initializer_list>
#include <utility>

namespace corv::cli {

namespace {

using Rows = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// Rows of "  <left padded to width><right>".
void append_rows(std::string& out, std::size_t width, Rows rows) {
    // The nested braces take the width from the arguments, so each table picks its own column. fmt
    // pads but does not cut: at width 22, "corv health" (11 characters) gets 11 spaces, while a
    // left text of 22 or more would run straight into the right one. A new row therefore needs a
    // width larger than its left text. Both texts are arguments and not part of the format string,
    // so braces in them would print as they stand.
    for (const auto& [left, right] : rows) out += fmt::format("  {:<{}}{}\n", left, width, right);
}

// A full-reference section: header, blank line, "  corv <name> <description>"
// rows with the name padded to 16 (a longer name gets its description on the
// next line, in the same column), blank line.
void append_command_section(std::string& out, std::string_view header, Rows rows) {
    // The longest name that still shares a line with its description. "occurrences <id>" has
    // exactly 16 characters and fits, followed by the one fixed space of the format.
    constexpr std::size_t name_width = 16;
    out += fmt::format("{}\n\n", header);
    for (const auto& [name, description] : rows) {
        // size() counts bytes, which equals screen columns here because the names passed in are
        // plain ASCII. The arrows in some descriptions are multi-byte, but they stand in the last
        // column, where nothing is padded.
        if (name.size() > name_width) {
            // The second line pads an empty string up to the description column: 2 + 22 = 24, the
            // same as 2 + 5 + 16 + 1 in the one-line form. The 6 covers "corv " and the space
            // after the name, so it must change together with them. Of the current names,
            // "prune-old-artifacts" with 19 characters takes this path.
            out += fmt::format("  corv {}\n  {:<{}}{}\n", name, "", name_width + 6, description);
        } else {
            out += fmt::format("  corv {:<{}} {}\n", name, name_width, description);
        }
    }
    // Text appended after a section needs no leading line end of its own because of this one.
    out += '\n';
}

}  // namespace

// Builds the short help: core commands, examples, output modes and pointers to the longer texts.
// append_rows adds no blank lines, so each heading after the first begins with a line end to set
// it apart from the table above it.
std::string render_main_help() {
    std::string out = fmt::format("corvane {} - codebase map for agents and humans\n\n", kVersion);
    out += "CORE COMMANDS:\n";
    // The widest entry, "corv find <pattern>", has 19 characters, so width 22 leaves three spaces
    // before its description.
    append_rows(out, 22,
                {{"corv", "Scan repo and cache the map"},
                 {"corv context", "Build the agent-ready context pack"},
                 {"corv slice <file>", "Show why this file matters"},
                 {"corv impact <file>", "Show what changes if this file moves"},
                 {"corv find <pattern>", "Find symbols and files"},
                 {"corv health", "Summarize structural risk"},
                 {"corv report", "Write the full report"}});
    out += "\nEXAMPLES:\n";
    append_rows(out, 36,
                {{"corv context --task \"fix auth\"", "Build context for an agent"},
                 {"corv slice src/main.rs", "Inspect one file before editing"},
                 {"corv impact src/main.rs", "Check blast radius before a cut"}});
    out += "\nOUTPUT MODES:\n";
    append_rows(out, 21,
                {{"default", "Clean summary, bounded output"},
                 {"--json", "Machine-readable stdout"},
                 {"--verbose", "More progress and supporting detail"},
                 {"--quiet", "Only essential output"}});
    out += "\nMORE:\n";
    // The same width as the output mode table above keeps the two lists in one column. "corv
    // --help-legacy" with 18 characters is the longest entry of this one.
    append_rows(out, 21,
                {{"corv <cmd> --help", "Help for one command"},
                 {"corv --help-full", "Full internal command reference"},
                 {"corv --help-legacy", "Deprecated flag migration"}});
    return out;
}

// Builds the long reference: first the subcommands, grouped by append_command_section, then
// options, artifacts, configuration and examples through append_rows. The two helpers end
// differently, which decides whether the literal after them needs a leading line end.
std::string render_full_help() {
    std::string out = fmt::format("corvane {} - AI-oriented codebase analyzer (Full Reference)\n\n", kVersion);
    // The next line is indented by 12 spaces, the length of "PHILOSOPHY: ", so that both sentences
    // start in the same column.
    out += "PHILOSOPHY: Scan once, query everything.\n";
    out += "            Run `corv` to create artifacts, then query with subcommands.\n\n";
    // Names leave out "corv " because the helper writes it; a row that spelled it out would show
    // it twice. The braced list is a temporary of views into string literals. It lives until the
    // call returns, and by then the helper has copied the text into out.
    append_command_section(out, "=== INSTANT COMMANDS (<100ms) ===",
                           {{"focus <dir>", "Holographic context for a directory"},
                            {"hotspots", "Import frequency heatmap (core vs peripheral)"},
                            {"commands", "Tauri FE↔BE handler bridges"},
                            {"events", "Event emit/listen flow analysis"},
                            {"pipelines", "Pipeline summary (events/commands/risks)"},
                            {"insights", "AI insights summary"},
                            {"manifests", "Manifest summaries (package.json/Cargo.toml)"},
                            {"coverage", "Test coverage gaps (structural)"},
                            {"health", "Quick health check (cycles + dead + twins)"},
                            {"findings", "Full findings JSON or summary for pipes/CI"},
                            {"context", "Markdown pill + artifacts; --full for full pack"},
                            {"repo-view", "Repository overview for AI agents"},
                            {"prism", "Compare task framings and score conceptual smear"},
                            {"slice <file>", "Context for a file (deps + consumers)"},
                            {"impact <file>", "What breaks if you modify this file"},
                            {"query <type>", "Graph queries (who-imports, where-symbol); short: q"},
                            {"occurrences <id>", "Literal exact-identifier scan (truth layer)"},
                            {"body <symbol>", "Bounded source body/range of a symbol"},
                            {"info", "Snapshot metadata and project info"}});
    append_command_section(out, "=== ANALYSIS COMMANDS ===",
                           {{"dead", "Find unused exports / dead code (also: unused)"},
                            {"cycles", "Detect circular import chains"},
                            {"twins", "Find dead parrots (0 imports) + duplicate exports"},
                            {"follow [scope]", "Unified signal follower"},
                            {"zombie", "Combined: dead + orphan files + shadows"},
                            {"audit", "Full codebase audit (all checks)"},
                            {"crowd <kw>", "Functional clustering around keyword"},
                            {"tagmap <kw>", "Unified search: files + crowd + dead"},
                            {"sniff", "Code smells aggregate (twins + dead + crowds)"},
                            {"plan", "Architectural refactoring plan (layers, moves, shims)"}});
    append_command_section(out, "=== FRAMEWORK-SPECIFIC ===",
                           {{"trace <handler>", "Trace Tauri handler end-to-end"},
                            {"routes", "List FastAPI/Flask routes"},
                            {"dist", "Verify tree-shaking from one or more source maps"},
                            {"layoutmap", "CSS z-index/position/grid analysis"}});
    append_command_section(out, "=== MANAGEMENT ===",
                           {{"doctor", "Cache identity and snapshot scope diagnostics"},
                            {"env-truth", "Audit env declaration drift (dotenv/k8s/helm/GHA/...)"},
                            {"suppress", "Manage false positive suppressions"},
                            {"suppressions", "Source-side silencer inventory (allow/nosemgrep/ts-ignore/noqa/unsafe...)"},
                            {"cache", "Manage snapshot cache (list, clean)"},
                            {"diff", "Compare snapshots between branches/commits"},
                            {"prune-old-artifacts", "Prune old per-branch snapshot directories"}});
    // Rows appear in the order written, and nothing merges duplicates. findings is listed both
    // here and among the instant commands, so a change to that command may touch two descriptions.
    append_command_section(out, "=== CORE WORKFLOW ===",
                           {{"auto", "Full scan → cached artifacts (see CORV_CACHE_DIR)"},
                            {"agent", "Agent bundle JSON (auto --agent-json)"},
                            {"scan", "Build/update snapshot (supports --watch)"},
                            {"watch", "Single-instance watch loop with co-processes"},
                            {"tree", "Directory tree with LOC counts"},
                            {"find <pattern>", "Search symbols/files with regex"},
                            {"findings", "Emit findings JSON to stdout"},
                            {"report", "Generate HTML report + cached artifacts"},
                            {"lint", "Structural lint and policy checks"}});

    // The section helper has already closed the previous block with a blank line, so this heading
    // starts without one. The headings further down follow append_rows and bring their own.
    out += "=== JQ QUERIES ===\n\n";
    // These rows spell out "corv" because append_rows adds no prefix. The single quotes belong to
    // the shown command: they keep a shell from reading the | in '.files | length' as a pipe.
    append_rows(out, 30,
                {{"corv '.metadata'", "Extract metadata from snapshot"},
                 {"corv '.files | length'", "Count analyzed files"},
                 {"corv dead --json", "List dead exports"},
                 {"corv cycles --json", "List circular imports"}});
    out += "\n=== GLOBAL OPTIONS ===\n\n";
    // The longest left text, "corv lint --sarif" with 17 characters, leaves two spaces at this
    // width. A longer flag needs a larger number for the whole table.
    append_rows(out, 19,
                {{"--json", "Output as JSON"},
                 {"--fresh", "Force rescan (ignore cache)"},
                 {"--verbose", "Detailed progress"},
                 {"corv lint --fail", "Exit non-zero on findings (CI mode)"},
                 {"corv lint --sarif", "SARIF 2.1.0 output for CI"}});
    out += "\n=== ARTIFACTS ===\n\n";
    out += "  (default: user cache dir; override via CORV_CACHE_DIR)\n\n";
    append_rows(out, 19,
                {{"snapshot.json", "Full dependency graph (jq-queryable)"},
                 {"findings.json", "All issues (dead, cycles, twins...)"},
                 {"agent.json", "AI-optimized bundle with health_score"},
                 {"manifest.json", "Index for tooling integration"}});
    out += "\nPROJECT CONFIG (repo-local, optional):\n";
    // ".corvane/suppressions.toml" has 26 characters. At the 19 of the artifact table its
    // description would follow without a space.
    append_rows(out, 28,
                {{".corvane/config.toml", "Custom rules/macros"},
                 {".corvane/suppressions.toml", "Suppress findings"}});
    out += "\n=== PER-COMMAND HELP ===\n\n";
    append_rows(out, 24,
                {{"corv <command> --help", "Detailed help for any command"},
                 {"corv --help-legacy", "Legacy flag migration guide"}});
    out += "\n=== EXAMPLES ===\n\n";
    out += "  # Quick analysis\n";
    // The # is part of the row text and not added by append_rows. With it, a copied example line
    // reads as a command followed by a shell comment.
    append_rows(out, 36,
                {{"corv", "# Scan and cache the map"},
                 {"corv health", "# Structural risk at a glance"},
                 {"corv dead --confidence high", "# Dead exports worth removing"}});
    out += "\n  # Deep analysis\n";
    // The four example tables of this text share width 36, so their comments line up across the
    // groups. "corv slice src/app.ts --consumers" with 33 characters is the longest command among
    // them.
    append_rows(out, 36,
                {{"corv slice src/app.ts --consumers", "# A file with its dependencies and consumers"},
                 {"corv impact src/lib/api.ts", "# What depends on a file"},
                 {"corv cycles --explain", "# Circular imports, explained"},
                 {"corv audit", "# Full audit as Markdown files"}});
    out += "\n  # AI integration\n";
    append_rows(out, 36,
                {{"corv context --task \"fix auth\"", "# Context pack for an agent"},
                 {"corv '.files | length'", "# jq query over the snapshot"},
                 {"corv repo-view", "# Repository overview as JSON"}});
    out += "\n  # CI integration\n";
    append_rows(out, 36,
                {{"corv lint --fail --sarif", "# Fail the job on violations"},
                 {"corv findings --summary", "# Summary JSON for pipelines"}});
    // Ends the text with an empty line, so this one closes with two line ends where the other
    // three close with one.
    out += '\n';
    return out;
}

// Builds the migration table from old flags to subcommands. It formats its own rows, since
// append_rows would indent them and has no arrow between the columns. The table is display text
// only: parse_legacy_flags reads the flags by itself, so a change there has to be repeated here by
// hand.
std::string render_legacy_flag_help() {
    std::string out = "corvane - Legacy Flag Reference\n\n";
    out += "These flags are deprecated and will be removed in v1.0.\n";
    out += "Please migrate to the new subcommand interface.\n\n";
    // The heading uses the same format as the rows, which puts its arrow in their column. The
    // longest old spelling has 21 characters, so at least four spaces precede each arrow.
    out += fmt::format("{:<25}-> {}\n", "LEGACY FLAG", "NEW COMMAND");
    // The parentheses matter: they repeat the dash 43 times, while braces would build a string of
    // two characters.
    out += std::string(43, '-') + "\n";
    // Rows has to be named because a bare list of nested braces has no type the loop could deduce.
    // The loop keeps this temporary alive until it ends.
    for (const auto& [legacy, current] : Rows{{"corv", "corv auto (unchanged)"},
                                              {"corv --tree", "corv tree"},
                                              {"corv -A", "corv report"},
                                              {"corv -A --dead", "corv dead"},
                                              {"corv -A --circular", "corv cycles"},
                                              {"corv -A --entrypoints", "corv lint --entrypoints"},
                                              {"corv -A --symbol NAME", "corv find --symbol NAME"},
                                              {"corv -A --impact FILE", "corv find --impact FILE"},
                                              {"corv --findings", "corv findings"},
                                              {"corv --summary", "corv findings --summary"},
                                              {"corv --for-ai", "corv auto --agent-json"},
                                              {"corv slice PATH", "corv slice PATH (unchanged)"}}) {
        out += fmt::format("{:<25}-> {}\n", legacy, current);
    }
    out += "\nFor the new command reference, run: corv --help\n";
    return out;
}

// Builds the about text from short tables and literal lines. The command tables show bare names
// without "corv", while the quick start and the examples spell out whole command lines.
std::string render_about_text() {
    std::string out = "corv - Static Analysis for AI Agents (v0.8.x)\n\n";
    out += "PHILOSOPHY: Scan the whole repository once with `corv auto`, then query with subcommands.\n";
    out += "            Artifacts live in the cache directory (override with CORV_CACHE_DIR).\n\n";
    out += "Quick Start:\n";
    append_rows(out, 30,
                {{"corv auto", "Full scan → cached artifacts"},
                 {"corv slice src/foo.ts", "Extract file context for AI agent"},
                 {"corv report -o out.html", "Generate visual HTML report"}});
    out += "\nCore Commands:\n";
    // Width 17 is shared by the four tables from here to the common flags, so they form one column
    // down the screen. The longest entries, "trace <handler>" and "-g, --gitignore", have 15
    // characters.
    append_rows(out, 17,
                {{"auto", "Full scan + findings (writes artifacts)"},
                 {"doctor", "Interactive diagnostics and quick-wins"},
                 {"findings", "Emit canonical findings JSON"},
                 {"slice <file>", "Extract file + dependencies + consumers"},
                 {"find <name>", "Find symbol definitions"},
                 {"trace <handler>", "Debug Tauri handler pipeline"},
                 {"--for-ai", "AI-optimized project summary (JSON)"}});
    out += "\nAnalysis:\n";
    append_rows(out, 17,
                {{"dead", "Find unused exports (dead code)"},
                 {"cycles", "Find circular imports"},
                 {"twins", "Find duplicate symbol names"},
                 {"health", "Quick structural health check"},
                 {"crowds", "Find hub files (high import/export counts)"}});
    out += "\nOutput:\n";
    append_rows(out, 17,
                {{"findings", "Full findings JSON / summary JSON"},
                 {"report", "Generate HTML/JSON/SARIF reports"},
                 {"--json", "Machine-readable output"},
                 {"--sarif", "SARIF for GitHub Code Scanning"}});
    out += "\nCommon:\n";
    append_rows(out, 17,
                {{"-g, --gitignore", "Respect .gitignore"},
                 {"--verbose", "Detailed progress"},
                 {"--help-full", "Complete command reference"}});
    out += "\nExamples:\n";
    append_rows(out, 44,
                {{"corv auto", "# Scan and write artifacts"},
                 {"corv slice src/app.ts --consumers", "# File context with consumers"},
                 {"corv findings --summary | jq .", "# Summary JSON through jq"},
                 {"corv dead --confidence high", "# Only confident dead exports"},
                 {"corv report -o out.html --serve", "# Write and serve the report"},
                 {"corv doctor", "# Diagnose cache and scope"}});
    out += "\nTip: Run `corv auto` from repo root first, then query!\n";
    out += "More: corv --help-full\n";
    return out;
}

}  // namespace corv::cli
