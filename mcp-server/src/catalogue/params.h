// The parameter records of the ten tools, each with its one description:
// the members in field order with their published text, whether they are
// required and the other names they answer to. The decoder and the schema
// generator are both back ends of these descriptions; a record's default
// member initialisers are its defaults (`project` is filled in with the
// default project by both).
//
// Member types and the field kind they stand for:
//   std::string                 text
//   std::optional<std::string>  optional text
//   std::vector<std::string>    list of texts
//   std::uint64_t               count (a number, or a text holding one)
//   bool                        flag
//   std::optional<double>       optional number
//   ContextFormat               output format
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corv::mcp {

// What a description tells about one member beyond its name and type. It is filled by position, so
// Field{"text", false, {"scopes"}} sets description, required and aliases in that order;
// reordering the members would break or change those calls. The views own nothing, and the texts
// given here are literals or constants that live as long as the program.
struct Field {
    std::string_view description;
    // False unless spelled out, so a description that gives only its text declares an optional
    // member. It must be written, even as false, wherever aliases follow it.
    bool required = false;
    // Room for two further names. An unused slot stays an empty view: `scope` in ContextParams
    // fills one slot with "scopes", `kinds` in SuppressionsParams fills both. A third alias will
    // not compile until the array is enlarged.
    std::array<std::string_view, 2> aliases{};
};

// The enumerators and context_format_names share one order: json is 0 and "json" sits at index 0,
// markdown is 1 and "markdown" sits at index 1. A new format needs an entry at the same position
// in both.
enum class ContextFormat { json, markdown };
inline constexpr std::array<std::string_view, 2> context_format_names{"json", "markdown"};

inline constexpr std::string_view project_text = "Project directory (default: current directory)";
inline constexpr std::string_view force_no_git_text =
    "Allow non-git directories. Default false guards accidental scans outside a repo.";

// The opening pair of every record, called first by each describe below so that the two fields
// lead in the same order everywhere. R can be any type with members `project` and `force_no_git`.
// The visitor gets the member by non-const reference: it may write to it, and its type selects how
// the field is treated.
template <class V, class R>
void describe_project(V& v, R& r) {
    v("project", r.project, Field{project_text});
    v("force_no_git", r.force_no_git, Field{force_no_git_text});
}

// Arguments of `context`. The optional members tell "not sent" apart from an empty text, while the
// flags cannot tell an omitted value from one sent equal to its default.
struct ContextParams {
    static constexpr std::string_view title = "ContextParams";
    std::string project;
    bool force_no_git = false;
    bool no_scan = false;
    bool fail_stale = false;
    bool fresh = false;
    std::optional<std::string> file;
    std::optional<std::string> task;
    // Stays empty when nothing was sent, so an omitted filter and an empty list look the same to
    // the tool.
    std::vector<std::string> scope;
    bool changed = false;
    // Kept apart from no_sorrel: both can be true at once, as when a caller sends only
    // no_sorrel=true. Code reading the record has to look at both flags, not at this one alone.
    bool with_sorrel = true;
    bool no_sorrel = false;
    ContextFormat format = ContextFormat::json;
};

// The order of the calls is the order of the fields. Each name is a literal written beside its
// member and nothing ties the two together, so renaming a member does not rename the argument that
// clients send. A member left out here is invisible to a visitor and simply keeps its initialiser.
template <class V>
void describe(V& v, ContextParams& r) {
    describe_project(v, r);
    v("no_scan", r.no_scan, Field{"Do not scan when a snapshot is missing or stale; return an error or stale snapshot."});
    v("fail_stale", r.fail_stale, Field{"Return an error instead of using or refreshing a stale snapshot."});
    v("fresh", r.fresh, Field{"Force a fresh scan before composing context."});
    v("file", r.file, Field{"Optional: focus context on a specific file"});
    v("task", r.task, Field{"Optional: focus on a task description (token-overlap matcher)"});
    v("scope", r.scope,
      Field{"Optional: deterministic structural filter (repeatable; multiple = AND)", false, {"scopes"}});
    v("changed", r.changed, Field{"Optional: limit to changed files (git-aware)"});
    v("with_sorrel", r.with_sorrel, Field{"Engage SORREL memory overlay (default: true for MCP)"});
    v("no_sorrel", r.no_sorrel, Field{"Opt-out of SORREL (overrides with_sorrel)"});
    v("format", r.format, Field{"Output format: json (default) or markdown."});
}

// The record of the `repo-view` tool, whose name it does not share. It holds nothing but the
// common pair.
struct ForAiParams {
    static constexpr std::string_view title = "ForAiParams";
    std::string project;
    bool force_no_git = false;
};

template <class V>
void describe(V& v, ForAiParams& r) {
    describe_project(v, r);
}

struct SliceParams {
    static constexpr std::string_view title = "SliceParams";
    std::string project;
    bool force_no_git = false;
    // Has no meaningful default. The describe below marks it required, which is what separates a
    // missing path from an empty one.
    std::string file;
    bool consumers = true;
};

template <class V>
void describe(V& v, SliceParams& r) {
    describe_project(v, r);
    v("file", r.file, Field{"File path relative to project root (e.g., 'src/App.tsx')", true});
    v("consumers", r.consumers, Field{"Include consumer files (files that import this file)"});
}

// One record for all search modes. Members that matter in literal mode only, such as whole_token
// or offset, are present whatever the mode is, and their initialisers leave that behaviour
// switched off.
struct FindParams {
    static constexpr std::string_view title = "FindParams";
    std::string project;
    bool force_no_git = false;
    std::string name;
    // A plain text and not an enum like ContextFormat, so the type itself accepts any word; the
    // list of modes stands only in the published text.
    std::string mode = "symbols";
    // The number is repeated by hand in the published text ("default: 50"). Change both together,
    // or clients are told a default that does not apply.
    std::uint64_t limit = 50;
    std::optional<std::string> lang;
    bool exported_only = false;
    bool dead_only = false;
    // Absent is not the same as 0.0: an omitted score leaves the choice of a threshold to the
    // search.
    std::optional<double> min_score;
    std::optional<std::string> similar;
    std::optional<std::string> file;
    bool whole_token = false;
    bool group_by_file = false;
    bool count_only = false;
    // Counts from zero: with offset=0 output starts at the first occurrence, with offset=50 at the
    // fifty-first.
    std::uint64_t offset = 0;
};

template <class V>
void describe(V& v, FindParams& r) {
    describe_project(v, r);
    v("name", r.name, Field{"Symbol name or regex pattern to search for", true});
    v("mode", r.mode,
      Field{"Search mode: \"symbols\" (default), \"who-imports\", \"where-symbol\", \"tagmap\", \"crowd\", \"literal\""});
    v("limit", r.limit, Field{"Maximum results to return (default: 50)"});
    v("lang", r.lang, Field{"Filter results by language extension (e.g. 'rs', 'ts', 'py')"});
    v("exported_only", r.exported_only, Field{"Only return exported symbols"});
    v("dead_only", r.dead_only, Field{"Only return symbols from dead-export files"});
    v("min_score", r.min_score, Field{"Minimum similarity score for fuzzy/crowd searches"});
    v("similar", r.similar, Field{"Trigger fuzzy-only mode with similar symbol"});
    v("file", r.file, Field{"Optional file path to narrow results (e.g., 'src/App.tsx')"});
    v("whole_token", r.whole_token,
      Field{"(literal mode) Treat `-` as token-internal so `backdrop` does not match\n"
            "inside `overlay-backdrop` / `--meridale-z-overlay-backdrop`. Opt-in; the\n"
            "default boundary is unchanged. Ignored outside `mode=\"literal\"`."});
    v("group_by_file", r.group_by_file, Field{"(literal mode) Attach a per-file occurrence rollup (`by_file`)."});
    // The alias makes slim=true and count_only=true set the same member. The `false` before it is
    // only there to reach the third position of Field.
    v("count_only", r.count_only,
      Field{"(literal mode) Suppress the full occurrence list, keep only counters\n"
            "(`slim`). Accepts the alias `slim`. Ignored outside `mode=\"literal\"`.",
            false,
            {"slim"}});
    v("offset", r.offset, Field{"(literal mode) Zero-based occurrence offset for paged output."});
}

struct ImpactParams {
    static constexpr std::string_view title = "ImpactParams";
    std::string project;
    bool force_no_git = false;
    std::string file;
};

template <class V>
void describe(V& v, ImpactParams& r) {
    describe_project(v, r);
    v("file", r.file, Field{"File path to analyze impact for", true});
}

struct TreeParams {
    static constexpr std::string_view title = "TreeParams";
    std::string project;
    bool force_no_git = false;
    // This default and the one below are also written out in their published texts and have to be
    // changed there as well.
    std::uint64_t depth = 3;
    std::uint64_t loc_threshold = 500;
};

template <class V>
void describe(V& v, TreeParams& r) {
    describe_project(v, r);
    v("depth", r.depth, Field{"Maximum depth (default: 3)"});
    v("loc_threshold", r.loc_threshold, Field{"LOC threshold for highlighting (default: 500)"});
}

struct FocusParams {
    static constexpr std::string_view title = "FocusParams";
    std::string project;
    bool force_no_git = false;
    std::string directory;
};

template <class V>
void describe(V& v, FocusParams& r) {
    describe_project(v, r);
    v("directory", r.directory, Field{"Directory to focus on (e.g., 'src/components')", true});
}

// Here `scope` is a single text with a default, whereas in ContextParams the argument of the same
// name is a list. Code shared between the two records cannot treat them alike.
struct FollowParams {
    static constexpr std::string_view title = "FollowParams";
    std::string project;
    bool force_no_git = false;
    std::string scope = "all";
    // Optional in the record although the `trace` scope needs it: a description can mark a field
    // required or not, but cannot make that depend on the value of another field.
    std::optional<std::string> handler;
    std::uint64_t limit = 10;
};

template <class V>
void describe(V& v, FollowParams& r) {
    describe_project(v, r);
    v("scope", r.scope,
      Field{"What to follow: \"dead\", \"cycles\", \"twins\", \"hotspots\", \"trace\", \"commands\", \"events\", "
            "\"pipelines\", or \"all\""});
    v("handler", r.handler, Field{"Handler name for trace scope (e.g., \"toggle_assistant\")"});
    v("limit", r.limit, Field{"Max trails to return per scope (default: 10)"});
}

// The one record here that carries a text of its own, `description`, next to its title. Code that
// handles records generically has to allow for the others not having that member.
struct SuppressionsParams {
    static constexpr std::string_view title = "SuppressionsParams";
    // The bytes \xE2\x80\xA6 are the UTF-8 form of an ellipsis. A hex escape takes in every hex
    // digit that follows it, so a letter from a to f placed directly after it would change the
    // character.
    static constexpr std::string_view description =
        "Parameters for the `suppressions` MCP tool.\n"
        "\n"
        "Mirrors `corv suppressions [OPTIONS] [ROOT]`.\n"
        "\n"
        "LITERAL-ONLY scan. NO embedding similarity, NO LLM\n"
        "classification, NO \"this suppression is suspicious because\xE2\x80\xA6\" enrichment.";
    std::string project;
    bool force_no_git = false;
    std::vector<std::string> kinds;
    bool include_fixtures = false;
};

template <class V>
void describe(V& v, SuppressionsParams& r) {
    describe_project(v, r);
    // With both aliases taken, `kinds`, `kind` and `types` all name the same list.
    v("kinds", r.kinds,
      Field{"Filter to specific silencer kinds (omit for all). Tokens:\n"
            "`allow`, `dead-code`, `nosemgrep`, `ts-ignore`, `ts-expect-error`,\n"
            "`ts-nocheck`, `eslint-disable`, `noqa`, `type-ignore`,\n"
            "`pylint-disable`, `mypy-ignore`, `shellcheck`, `unsafe`,\n"
            "`unsafe-env-var`, `ignore`. Accepts `kind` (singular alias) for\n"
            "callers that pass one filter.",
            false,
            {"kind", "types"}});
    v("include_fixtures", r.include_fixtures,
      Field{"Include paths normally excluded by `.semgrepignore` (fixtures,\n"
            "vendored tests, CLI entry-points). Default OFF for hygiene parity\n"
            "with `semgrep` audits."});
}

// Arguments of `prism`. In contrast to ContextParams, `task` is a list here, one entry for each
// phrasing to compare.
struct PrismParams {
    static constexpr std::string_view title = "PrismParams";
    std::string project;
    bool force_no_git = false;
    std::vector<std::string> task;
    bool with_sorrel = true;
    bool no_sorrel = false;
    std::optional<std::string> sorrel_project;
    std::uint64_t limit = 8;
};

template <class V>
void describe(V& v, PrismParams& r) {
    describe_project(v, r);
    // Not marked required, and the minimum of two phrasings is stated only in the text. The record
    // can therefore hold none or one, and the number has to be checked on the list itself.
    v("task", r.task,
      Field{"Task framings to compare. Pass at least two distinct phrasings of the same concept.", false, {"tasks"}});
    v("with_sorrel", r.with_sorrel, Field{"Engage SORREL memory overlay (default: true)."});
    v("no_sorrel", r.no_sorrel, Field{"Opt-out of SORREL memory overlay (overrides with_sorrel)."});
    v("sorrel_project", r.sorrel_project,
      Field{"Optional override for the SORREL project bucket (defaults to the project root identity)."});
    v("limit", r.limit, Field{"Maximum example items per section (default: 8)."});
}

}  // namespace corv::mcp
