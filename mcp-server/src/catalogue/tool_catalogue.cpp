/*
 * Binds each tool's name and description to a parameter record and a function, and serves the
 * resulting table to listing and lookup. A call runs through the closure made by make_tool, which
 * decodes the raw arguments into the record and then runs the body, or returns the decoder's
 * message without running it. The listing is derived from the same table but sorted and kept as
 * finished JSON. Both are built on first use and never change afterwards.
 */
#include "mcp-server/src/catalogue/tool_catalogue.h"

#include <algorithm>
#include <array>
#include <vector>

#include "mcp-server/src/catalogue/input_schema.h"
#include "mcp-server/src/catalogue/param_decoder.h"
#include "mcp-server/src/catalogue/params.h"
#include "mcp-server/src/tools/context.h"
#include "mcp-server/src/tools/find.h"
#include "mcp-server/src/tools/focus.h"
#include "mcp-server/src/tools/follow.h"
#include "mcp-server/src/tools/impact.h"
#include "mcp-server/src/tools/prism.h"
#include "mcp-server/src/tools/repo_view.h"
#include "mcp-server/src/tools/slice.h"
#include "mcp-server/src/tools/suppressions.h"
#include "mcp-server/src/tools/tree.h"

namespace corv::mcp {
namespace {

// Erases the record type: R is known only inside the two lambdas, so tools with different records
// fit in one array. Name and description are stored as views, which requires texts that outlive
// the table; the literals passed below do. The schema lambda only remembers how to build the
// schema, and making a Tool does not build it.
template <class R, class Body>
Tool make_tool(std::string_view name, std::string_view description, Body body) {
    return Tool{
        name,
        description,
        [] { return input_schema<R>(); },
        [name, body](CorvaneServer& server, std::optional<std::string_view> arguments) -> ToolOutcome {
            // Holds either a filled R or an error text. Absent arguments are passed on as they
            // are, so the decoder decides what a call without arguments means.
            auto decoded = decode_params<R>(arguments);
            if (auto* failure = std::get_if<std::string>(&decoded)) return DecodeFailure{std::move(*failure)};
            // The body gets a reference into `decoded`, which ends with this call. Work that
            // outlives the call must copy the parameters it needs.
            return body(server, std::get<R>(decoded), name);
        },
    };
}

// A tool whose body is `run`.
template <class R, ToolAnswer (*run)(CorvaneServer&, const R&)>
Tool tool_running(std::string_view name, std::string_view description) {
    // Adapts a plain two-argument function to the three-argument body by dropping the tool name.
    // Because `run` is a template argument, its type has to be exactly ToolAnswer(CorvaneServer&,
    // const R&), and a function for another record does not compile.
    return make_tool<R>(name, description,
                        [](CorvaneServer& server, const R& params, std::string_view) { return run(server, params); });
}

// The single table behind all lookups, in registration order. The size is part of the type: an
// eleventh entry does not compile until it is raised, but with too few entries the rest would be
// blank Tools with empty functions, and building the list would throw on calling one.
const std::array<Tool, 10>& tools() {
    // In the descriptions \xE2\x80\x94 is the UTF-8 form of a long dash. The blank after it also
    // ends the hex escape, which would otherwise swallow a following hex digit or letter from a to
    // f.
    static const std::array<Tool, 10> table{
        tool_running<ContextParams, run_context>(
            "context",
            "Get a complete Agent Context Pack with structural, runtime, risk, action, authority, and optional SORREL "
            "memory context. Start here for onboarding."),
        tool_running<ForAiParams, run_repo_view>("repo-view",
                                      "Get a compact repository overview: file count, LOC, languages, health summary, "
                                      "top hubs, and quick wins."),
        tool_running<SliceParams, run_slice>(
            "slice",
            "Get file context: the file + all its imports + all files that depend on it. USE THIS BEFORE modifying "
            "any file. One call = complete understanding of a file's role."),
        tool_running<FindParams, run_find>(
            "find",
            "Find symbols, trace imports, or explore features. Modes: 'symbols' (default) \xE2\x80\x94 symbol/param "
            "search with regex. 'who-imports' \xE2\x80\x94 what files import this file (reverse deps). 'where-symbol' "
            "\xE2\x80\x94 where is this symbol defined. 'tagmap' \xE2\x80\x94 unified keyword search (files + crowd + "
            "dead). 'crowd' \xE2\x80\x94 functional clustering around a keyword. 'literal' \xE2\x80\x94 exact "
            "identifier-boundary scan over raw source bytes"
            "; 'not found' means not found, with fuzzy hints kept strictly separate. At parity with `corv "
            "occurrences` / `corv find --literal`. Literal-mode tuning (all opt-in, ignored otherwise): every "
            "occurrence carries a language-aware `occurrence_kind` (css_property, class_token, custom_property, "
            "comment, string_literal, data_attribute, identifier, plus the Rust role shapes; `unknown` only as honest "
            "fallback); `whole_token=true` treats '-' as token-internal so e.g. 'backdrop' stops matching inside "
            "'overlay-backdrop'/'--meridale-z-overlay-backdrop'; `group_by_file=true` adds a per-file `by_file` count "
            "rollup; `count_only`/`slim=true` suppresses the full occurrence list (keeping "
            "`total`/`files_matched`/`by_file`) for token economy."),
        tool_running<ImpactParams, run_impact>("impact",
                                       "What breaks if you change or delete this file? Shows direct and transitive "
                                       "consumers. USE THIS BEFORE deleting or major refactor."),
        make_tool<TreeParams>("tree",
                              "Get directory structure with LOC (lines of code) counts. Helps understand project "
                              "layout and find large files/directories.",
                              [](CorvaneServer& server, const TreeParams& params, std::string_view) {
                                  // Called from a lambda instead of being named as a template
                                  // argument, so run_tree only has to be callable with these two
                                  // arguments; its type need not match exactly.
                                  return run_tree(server, params);
                              }),
        tool_running<FocusParams, run_focus>("focus",
                                      "Focus on a specific directory: list files, their LOC, exports, and dependencies "
                                      "within that directory. Great for understanding a module or subsystem."),
        tool_running<FollowParams, run_follow>(
            "follow",
            "Pursue structural signals at field level. Scopes: 'dead' \xE2\x80\x94 unused exports with nearest "
            "consumers. 'cycles' \xE2\x80\x94 circular imports with weakest link. 'twins' \xE2\x80\x94 duplicate "
            "exports plus route-level twins (CLI `corv twins` parity). 'hotspots' \xE2\x80\x94 high-importer files. "
            "'trace' \xE2\x80\x94 trace a Tauri/IPC handler end-to-end (requires handler param). 'commands' "
            "\xE2\x80\x94 Tauri FE<->BE handler coverage. 'events' \xE2\x80\x94 event emit/listen flow analysis. "
            "'pipelines' \xE2\x80\x94 pipeline summary (events + commands + risks). 'all' \xE2\x80\x94 dead + cycles "
            "+ twins (incl. route_twins) + hotspots."),
        tool_running<SuppressionsParams, run_suppressions>(
            "suppressions",
            "Source-side silencer inventory. LITERAL-ONLY detection"
            ": surfaces every Rust #[allow(...)], Rust #[ignore], Rust unsafe { ... } (with Rust 2024 env-var "
            "boilerplate triaged as 'unsafe-env-var'), Semgrep nosemgrep comments, TypeScript @ts-ignore, "
            "@ts-expect-error, @ts-nocheck, ESLint eslint-disable, Python # noqa, Python # type: ignore, Python # "
            "pylint: disable, Python # mypy:, Shell # shellcheck disable. Returns structured JSON: { matches: [{ kind, "
            "file, line, snippet, rule_id }], counts: { kind: count }, files_per_kind: { kind: file_count }, total, "
            "total_files }. Filter with kinds=[...]. NO semantic enrichment \xE2\x80\x94 semantic classification "
            "(suspicious/stale/similar-to-fixed) is"
            " explicitly out of scope here. Distinct from .corvane/suppressions.toml (that's corvane's OWN "
            "finding-suppression file; different concept, similar name)."),
        tool_running<PrismParams, run_prism>(
            "prism",
            "Score conceptual smear across two or more task framings. Composes one ContextPack per task, computes "
            "file overlap and Jaccard distance, and emits the canonical corvane.prism.v1 JSON schema (axes, band, "
            "recommendation, task summaries, overlap). Use when a feature feels like it lives in multiple places at "
            "once and you need to decide whether quillon is warranted."),
    };
    return table;
}

}  // namespace

// The span points into the static table, so it stays valid until the program ends.
std::span<const Tool> tool_catalogue() { return tools(); }

// Compares whole names with case and punctuation: "repo-view" is found, "repo_view" gives null.
// The pointer leads into the static table, so the caller must not delete it and has to test it for
// null before use.
const Tool* find_tool(std::string_view name) {
    for (const Tool& tool : tools()) {
        if (tool.name == name) return &tool;
    }
    return nullptr;
}

// The first call builds every schema and freezes the result. Anything a schema takes from the
// default project is fixed at that moment, so pin_default_root has to run earlier; pinning
// afterwards would not alter the list.
const nlohmann::json& tools_list_result() {
    static const nlohmann::json result = [] {
        // Sorts pointers so that the table itself keeps its registration order and no Tool with
        // its closures is copied.
        std::vector<const Tool*> sorted;
        for (const Tool& tool : tools()) sorted.push_back(&tool);
        // Plain byte order, which gives context, find, focus, follow, impact, prism, repo-view,
        // slice, suppressions, tree.
        std::sort(sorted.begin(), sorted.end(), [](const Tool* a, const Tool* b) { return a->name < b->name; });
        nlohmann::json list = nlohmann::json::array();
        for (const Tool* tool : sorted) {
            // Three pairs that each start with a text become one JSON object. The names are copied
            // into strings, so the result does not depend on the views.
            list.push_back({{"name", std::string(tool->name)},
                            {"description", std::string(tool->description)},
                            {"inputSchema", tool->input_schema()}});
        }
        return nlohmann::json{{"tools", std::move(list)}};
    }();
    return result;
}

}  // namespace corv::mcp
