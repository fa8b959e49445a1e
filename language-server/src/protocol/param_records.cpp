/*
 * Declares the parameter records of the custom requests as data, together with the rules for
 * absent fields. The getters return function-local static descriptions that are built on the first
 * call and shared afterwards, so callers may keep the references. The decoder walks the fields of
 * a description, asks `is_required` about those not given, and takes `default_value` for the rest.
 * Declaration order is part of the wire format, because array parameters are matched by position:
 * put a new field last, and give it a kind that may be absent, or existing callers break.
 */
#include "language-server/src/protocol/param_records.h"

#include <array>
#include <cstdint>
#include <string>

namespace corv::lsp::protocol {

namespace {

using K = FieldKind;

// Shared by six records: body, symbol context, slice, impact, find and health. Other records word
// their `project` field themselves, so an edit here does not reach them.
constexpr std::string_view kProjectDoc =
    "Workspace project root override. Reserved for Plan 13\n(multi-workspace context); ignored in single-workspace mode.";
// Used for `project` in the diff and sorrel records.
constexpr std::string_view kRoutingDoc = "Plan 13 multi-workspace routing override.";
// Used for `target` in the slice and impact records. The decoder itself passes the path on as
// given.
constexpr std::string_view kTargetDoc = "Target file. Repo-relative or absolute — normalized by the analyzer.";

}  // namespace

// Tells whether leaving the field out is an error. This concerns absence only: a field that is not
// required may still refuse an explicit null, as flags, plain counts and text with a default do.
bool is_required(const FieldDescription& field) {
    switch (field.kind) {
        // Text is the one kind where the answer depends on the single field: `mode` of the find
        // record has the default "single" and may be left out, while `query` has none and may not.
        case K::text: return !field.text_default.has_value();
        case K::count32:
        case K::count64:
        case K::position: return true;
        // New kinds land here and count as not required, so a kind that must be given needs a case
        // above.
        default: return false;
    }
}

// Gives the value stored for an absent field. Ask `is_required` first, as the decoder does: for a
// required field the result is a filler, "" for text and null for `count32`, `count64` and
// `position`, which later typed reads do not expect.
nlohmann::json default_value(const FieldDescription& field) {
    switch (field.kind) {
        case K::text: return std::string(field.text_default.value_or(""));
        case K::flag: return false;
        // The explicit unsigned type matches what the decoder stores for a given count, so readers
        // meet the same JSON number type in both cases.
        case K::count: return std::uint64_t{0};
        // For the optional kinds null means "not given", which keeps an omitted limit distinct
        // from a limit of 0.
        default: return nullptr;
    }
}

// With one optional field, both `{}` and `[]` decode to `{"project":null}`.
const RecordDescription& context_atlas_params() {
    static constexpr std::array fields{
        FieldDescription{"project", K::optional_text,
                         "Optional project root override. When `None`, the LSP backend\nsubstitutes its workspace root. "
                         "Reserved for Plan 13\n(multi-workspace) — single-workspace clients can omit."},
    };
    static const RecordDescription description{"ContextAtlasParams", "Parameters for `corvane/contextAtlas`.", fields};
    return description;
}

// Has no required field, so `{}` is a complete request.
const RecordDescription& context_pack_params() {
    // The two sorrel switches differ in kind. `with_sorrel` has three states, null, false and
    // true, so an omitted value can be told from a refusal; `no_sorrel` is false when omitted and
    // rejects null. Nothing here stops a caller from setting both to true, so the code that reads
    // them has to settle which one wins.
    static constexpr std::array fields{
        FieldDescription{"project", K::optional_text, "Optional project root override. Routed by the backend before compute."},
        FieldDescription{"cursor", K::optional_text, "Opaque cursor from the previous response."},
        FieldDescription{"cards", K::optional_text_list, "Optional ordered card ids, e.g. `[\"core\", \"risk\"]`."},
        FieldDescription{"scope", K::optional_text_list, "Deterministic context scope selectors."},
        FieldDescription{"task", K::optional_text, "Natural-language task hint for context narrowing."},
        FieldDescription{"with_sorrel", K::optional_flag,
                         "Include SORREL memory overlay. Defaults to false unless explicitly true."},
        FieldDescription{"no_sorrel", K::flag, "Disable SORREL memory overlay."},
    };
    static const RecordDescription description{"ContextPackParams", "Parameters for `corvane/contextPack`.", fields};
    return description;
}

// Only `scope` is required: `{"scope":"trace"}` decodes with the other five fields null.
const RecordDescription& follow_params() {
    // The tie between `handler` and the "trace" scope is stated in the text alone. Decoding
    // accepts either without the other, so the analysis must cope with a null `handler`.
    static constexpr std::array fields{
        FieldDescription{"scope", K::text},
        FieldDescription{"handler", K::optional_text, "For `scope = \"trace\"` — the symbol / handler to trace."},
        FieldDescription{"limit", K::optional_count, "Cap on emitted items per bucket (default 25)."},
        FieldDescription{"project", K::optional_text,
                         "Workspace project root override. Reserved for Plan 13\n(multi-workspace context)."},
        FieldDescription{"cursor", K::optional_text, "Opaque Plan 12 cursor returned by `items.next_cursor`."},
        FieldDescription{"chunk_size", K::optional_count, "Requested page size for the paginated item payload."},
    };
    static const RecordDescription description{"FollowParams", "Parameters for `corvane/follow`.", fields};
    return description;
}

// Only `symbol` is required. An omitted `max_lines` arrives as null and not as a number, which
// leaves the choice of the default cap to the reader of the record.
const RecordDescription& body_params() {
    static constexpr std::array fields{
        FieldDescription{"symbol", K::text, "Symbol name to retrieve the bounded source body for."},
        FieldDescription{"max_lines", K::optional_count,
                         "Maximum number of source lines per body. Defaults to the engine's\n"
                         "[`corvane::body::DEFAULT_BODY_LINE_CAP`] when omitted."},
        FieldDescription{"file", K::optional_text,
                         "Optional file filter (repo-relative path) to disambiguate when the\nsymbol is defined in more "
                         "than one file. When present, only bodies\nwhose `file` ends with this path are returned."},
        FieldDescription{"project", K::optional_text, kProjectDoc},
    };
    static const RecordDescription description{"BodyParams", "Parameters for `corvane/body`.", fields};
    return description;
}

// The smallest valid object has `file` and `position`, for example
// `{"file":"a.rs","position":{"line":3,"character":0}}`. It decodes with `offset` 0, both flags
// false and the other fields null.
const RecordDescription& symbol_context_params() {
    // `position` is decoded through `symbol_position`, so its own two members are required as
    // well, and an error inside it fails the whole request. `offset` is a plain count: leaving it
    // out means 0, while null is refused.
    static constexpr std::array fields{
        FieldDescription{"file", K::text, "Active file (workspace-relative path, or any suffix the snapshot stores)."},
        FieldDescription{"position", K::position, "Cursor position. Symbol identity is resolved from `file + position`."},
        FieldDescription{"symbol", K::optional_text,
                         "Optional symbol-name hint. When omitted the identity is taken from the\ndeclaration sitting "
                         "on `position.line` in `file`."},
        FieldDescription{"body_max_lines", K::optional_count,
                         "Maximum body source lines. Defaults to [`DEFAULT_BODY_MAX_LINES`]."},
        FieldDescription{"occurrence_limit", K::optional_count,
                         "Occurrence page size. Defaults to [`DEFAULT_OCCURRENCE_LIMIT`]."},
        FieldDescription{"same_file_only", K::flag, "When true, return only same-file occurrences (cheap hover path)."},
        FieldDescription{"offset", K::count, "Zero-based occurrence offset for paged output."},
        FieldDescription{"whole_token", K::flag,
                         "Tighter literal boundaries (treat `-` as token-internal). Mirrors\n`corv occurrences "
                         "--whole-token`."},
        FieldDescription{"project", K::optional_text, kProjectDoc},
    };
    static const RecordDescription description{"SymbolContextParams", "Parameters for `corvane/symbolContext`.", fields};
    return description;
}

// `{"target":"src/a.ts"}` decodes with `consumers` false and `depth`, `project`, `cursor` and
// `chunk_size` null.
const RecordDescription& slice_params() {
    // One `cursor` field serves two lists, dependencies and consumers. The key stored in a cursor
    // tells them apart, which is the case that the `decode_page_cursor` overload with several keys
    // covers.
    static constexpr std::array fields{
        FieldDescription{"target", K::text, kTargetDoc},
        FieldDescription{"consumers", K::flag, "When true, include the consumer layer (files that import target)."},
        FieldDescription{"depth", K::optional_count,
                         "Maximum depth for dependency traversal. Defaults to slicer's default\n(currently 2) when "
                         "omitted."},
        FieldDescription{"project", K::optional_text, kProjectDoc},
        FieldDescription{"cursor", K::optional_text,
                         "Opaque Plan 12 cursor returned by `deps.next_cursor` or\n`consumers.next_cursor`."},
        FieldDescription{"chunk_size", K::optional_count, "Requested page size for the paginated deps/consumers layers."},
    };
    static const RecordDescription description{"SliceParams", "Parameters for `corvane/slice`.", fields};
    return description;
}

// An omitted `transitive` becomes false, so the narrow answer is the one a caller gets without
// asking. In array form `["src/a.ts", true]` sets it.
const RecordDescription& impact_params() {
    static constexpr std::array fields{
        FieldDescription{"target", K::text, kTargetDoc},
        FieldDescription{"transitive", K::flag,
                         "When true, include transitive consumers (consumers-of-consumers).\nWhen false, the request "
                         "short-circuits BFS at depth 1."},
        FieldDescription{"project", K::optional_text, kProjectDoc},
    };
    static const RecordDescription description{"ImpactParams", "Parameters for `corvane/impact`.", fields};
    return description;
}

// The largest record, with sixteen fields of which only `query` is required. Being first, it makes
// `["foo"]` a valid request, equal to `{"query":"foo"}`.
const RecordDescription& find_params() {
    // `mode` is text with a default, so a missing one becomes "single" while null is an error. The
    // decoder takes any string for it, and likewise accepts the fields marked as literal mode only
    // together with other modes, so such rules belong to the code that uses the result.
    // `count_only` and `slim` arrive as two separate flags although the text calls them aliases; a
    // reader has to look at both.
    static constexpr std::array fields{
        FieldDescription{"query", K::text, "Search query. May contain `|` for explicit OR matching."},
        FieldDescription{"mode", K::text,
                         "Search mode: `single` (default), `split`, `and`, or `literal`.\n"
                         "\n"
                         "- `single`: query passed verbatim to the analyzer.\n"
                         "- `split`: whitespace becomes `|` so each token is OR-matched.\n"
                         "- `and`: same query expansion as `split`, but the response keeps\n"
                         "  only `cross_matches` (files where 2+ terms meet); the other\n"
                         "  match buckets are emptied so callers don't reason on partial OR\n"
                         "  hits.\n"
                         "- `literal`: the W1 exact-identifier truth layer. Scans raw source\n"
                         "  bytes for identifier-boundary occurrences and returns them in\n"
                         "  `literal_matches`; the AST/fuzzy buckets are emptied. At parity\n"
                         "  with `corv occurrences` / `corv find --literal` — same scanner,\n"
                         "  same bytes, same answer. \"Not found\" means not found.",
                         "single"},
        FieldDescription{"lang", K::optional_text,
                         "Optional language tag filter (`rust`, `typescript`, `python`, ...).\nFilters by the "
                         "analyzer's path-language classifier on every match list."},
        FieldDescription{"file", K::optional_text,
                         "Optional file/path scope. In literal mode this narrows exact occurrence\nscanning to the "
                         "requested snapshot path; in non-literal modes this is\nreserved for future parity and "
                         "ignored."},
        FieldDescription{"dead_only", K::flag, "Keep only matches that appear in the analyzer's dead-export list."},
        FieldDescription{"exported_only", K::flag,
                         "Keep only matches that are symbol definitions (drops imports / usages)."},
        FieldDescription{"limit", K::optional_count, "Cap each match list to this many entries (default 50)."},
        FieldDescription{"project", K::optional_text, kProjectDoc},
        FieldDescription{"cursor", K::optional_text, "Opaque Plan 12 cursor returned by any paginated match bucket."},
        FieldDescription{"chunk_size", K::optional_count, "Requested page size for paginated match buckets."},
        FieldDescription{"whole_token", K::flag,
                         "Literal mode only: require tighter whole-token boundaries, matching\n`corv occurrences "
                         "--whole-token` / MCP `find(mode=\"literal\")`."},
        FieldDescription{"group_by_file", K::flag, "Literal mode only: attach per-file occurrence counts."},
        FieldDescription{"count_only", K::flag, "Literal mode only: suppress the occurrence list and keep counters."},
        FieldDescription{"slim", K::flag, "Literal mode only: alias for `count_only`, matching MCP/CLI wording."},
        FieldDescription{"offset", K::count, "Literal mode only: zero-based occurrence offset for paged output."},
        FieldDescription{"symbol_id", K::optional_symbol_id,
                         "**Plan 18 v1 contract.** Stable identifier for the symbol the\n"
                         "caller wants to anchor on (`<file_path>::<symbol_name>`). When\n"
                         "present, the response echoes it back so agents can correlate\n"
                         "chunked or paginated calls without re-deriving the id.\n"
                         "\n"
                         "v1 ids only survive renames within a file when the symbol name\n"
                         "is unchanged — see [`SymbolIdV1`] doc comment for the v2\n"
                         "contract roadmap (deferred until the tree-sitter substrate\n"
                         "from Plan 16 lands)."},
    };
    static const RecordDescription description{"FindParams", "Parameters for `corvane/find`.", fields};
    return description;
}

// Nothing is required, and `{}` gives a null `project` and a false `include_top_risks`.
const RecordDescription& health_params() {
    // `project` comes first, so an array that sets the flag needs a placeholder before it: `[null,
    // true]`. This works because optional text accepts null.
    static constexpr std::array fields{
        FieldDescription{"project", K::optional_text, kProjectDoc},
        FieldDescription{"include_top_risks", K::flag,
                         "When true, include the `top_risks` array in the response.\nOff by default — saves "
                         "serialization on the hot path."},
    };
    static const RecordDescription description{"HealthParams", "Parameters for `corvane/health`.", fields};
    return description;
}

// An empty field list still goes through the decoder. `{}` and `[]` both give an empty object and
// unknown members are skipped, but `[1]` fails for its length, and null fails because the record
// must be an object or an array.
const RecordDescription& workspaces_params() {
    static const RecordDescription description{
        "WorkspacesParams", "Empty params struct for `corvane/workspaces` (no inputs).", {}};
    return description;
}

// Only `since` is required, and any string passes decoding, so telling the named values from a git
// revision is left to the analysis.
const RecordDescription& diff_params() {
    // `cursor` stands for whichever delta list issued it, so one request continues one list.
    static constexpr std::array fields{
        FieldDescription{"since", K::text, "`epoch` | `lastScan` | `lastQuery` | git-rev (rejected v1)."},
        FieldDescription{"project", K::optional_text, kRoutingDoc},
        FieldDescription{"cursor", K::optional_text, "Opaque Plan 12 cursor returned by one of the delta buckets."},
        FieldDescription{"chunk_size", K::optional_count, "Requested page size for paginated edge/symbol deltas."},
    };
    static const RecordDescription description{"DiffParams", "Request params for `corvane/diff`.", fields};
    return description;
}

// Only `scope` is required by the decoder.
const RecordDescription& semantic_params() {
    // `target` has to be optional because the "project" scope needs none. `{"scope":"file"}`
    // therefore decodes without error and with a null `target`, and the rule that a file or symbol
    // scope needs one must be applied afterwards. The same holds for `kinds`, where null means no
    // filter, an empty list stays an empty list, and unknown names pass through.
    static constexpr std::array fields{
        FieldDescription{"scope", K::text, "`\"file\"`, `\"symbol\"`, or `\"project\"`. Required."},
        FieldDescription{"target", K::optional_text,
                         "Repo-relative or absolute target path / symbol id. Required for\n`scope = \"file\"` and "
                         "`scope = \"symbol\"`."},
        FieldDescription{"kinds", K::optional_text_list,
                         "Optional filter: subset of `idiom_tags`, `dispatch_edges`,\n`reachability`, `env_contracts`, "
                         "`tauri_commands`,\n`tauri_events`, `framework_hints`. `None` = all kinds."},
        FieldDescription{"project", K::optional_text},
        FieldDescription{"cursor", K::optional_text,
                         "Plan 12 cursor — pass back the `next_cursor` from a prior\nresponse to fetch the next chunk "
                         "of `scope = \"project\"` data."},
        FieldDescription{"chunk_size", K::optional_count, "Plan 12 chunk size override (clamped server-side)."},
    };
    static const RecordDescription description{"SemanticParams", "Request params for `corvane/semantic`.", fields};
    return description;
}

// Only `scope` is required, so both `target` and `symbol_id` may be null, or both may be set, once
// decoding succeeds.
const RecordDescription& sorrel_params() {
    // `hours` and `limit` accept the same range, 0 up to the 64-bit maximum, but name different
    // types in errors: -1 is reported as expecting `u64` for `hours` and `usize` for `limit`.
    // Clamping to a cap is not done by the decoder, so the raw number reaches the reader.
    static constexpr std::array fields{
        FieldDescription{"scope", K::text, "`\"file\"`, `\"symbol\"`, or `\"project\"`."},
        FieldDescription{"target", K::optional_text, "Target path (file scope) or symbol id (symbol scope)."},
        FieldDescription{"symbol_id", K::optional_symbol_id,
                         "Stable typed symbol anchor for `scope = \"symbol\"`.\n"
                         "\n"
                         "`SymbolIdV1` wraps the canonical `<file_path>::<symbol_name>`\n"
                         "form. Mirrors `corvane/find` and matches the capability\n"
                         "metadata's `symbol_id_version` advertisement. When present, the\n"
                         "response echoes it back so agents can correlate SORREL memory\n"
                         "retrieval with `corvane/find` and paginated follow-up calls.\n"
                         "`target` remains accepted for back-compatible v1 callers;\n"
                         "`symbol_id` is the structured echo path.",
                         std::nullopt, false},
        FieldDescription{"kinds", K::optional_text_list,
                         "Filter — subset of `decision`, `intent`, `outcome`, `task`,\n`failure`. `None` = all kinds."},
        FieldDescription{"hours", K::optional_count64, "Look-back window. Defaults to [`DEFAULT_HOURS`]."},
        FieldDescription{"limit", K::optional_count,
                         "Result cap. Clamped to [`MAX_LIMIT`]. Defaults to [`DEFAULT_LIMIT`]."},
        FieldDescription{"project", K::optional_text, kRoutingDoc},
    };
    static const RecordDescription description{"SorrelParams", "Request params for `corvane/sorrel`.", fields};
    return description;
}

// Only `query` is required, although it is not the first field.
const RecordDescription& ast_query_params() {
    // `language` falls back to "auto" in an object, but an array has to spell it out to reach
    // `query`: `[]` passes the first field by its default and then fails at the second with
    // "invalid length 0". A missing `scope` becomes null, while `{"scope":{}}` becomes an object
    // whose `paths` and `glob` are both null, so code that reads it must handle the two forms.
    static constexpr std::array fields{
        FieldDescription{"language", K::text, std::nullopt, "auto"},
        FieldDescription{"query", K::text},
        FieldDescription{"scope", K::optional_ast_scope},
        FieldDescription{"limit", K::optional_count},
        FieldDescription{"project", K::optional_text},
    };
    static const RecordDescription description{"AstQueryParams", "", fields};
    return description;
}

// Nested in the symbol context record through the `position` kind. Both numbers are required and
// limited to 32 bits, so 4294967296 is refused with "expected u32", and a fraction or a negative
// number is refused as well.
const RecordDescription& symbol_position() {
    static constexpr std::array fields{
        FieldDescription{"line", K::count32, "0-based line."},
        FieldDescription{"character", K::count32, "0-based character offset."},
    };
    // The text comes from a function that is not `constexpr`, so this description is filled in at
    // run time, on the first call. Being local to the function, it does not depend on the
    // initialization order of globals.
    static const RecordDescription description{"SymbolPosition", symbol_position_doc(), fields};
    return description;
}

// Nested in the AST query record and reached only when `scope` is given and not null. Both fields
// may be absent, so an empty object is valid and sets no restriction of its own.
const RecordDescription& ast_query_scope() {
    static constexpr std::array fields{
        FieldDescription{"paths", K::optional_text_list},
        FieldDescription{"glob", K::optional_text},
    };
    static const RecordDescription description{"AstQueryScope", "", fields};
    return description;
}

std::string_view symbol_position_doc() {
    // Neighbouring literals are joined with nothing between them, so each piece that continues a
    // sentence must end in a space. The returned view points at literal storage and stays valid
    // for the whole run.
    return "0-based position in the protocol's style (line and UTF-16 character offset). It mirrors the protocol's own "
           "`Position` type but is declared separately so that the capability advertisement can publish a schema for "
           "the parameter record.";
}

std::string_view symbol_id_v1_doc() {
    // The `\n` pairs separate paragraphs and belong to the text; the breaks between source lines
    // do not. The wording describes the id format for readers only, as the decoder accepts any
    // string as a symbol id.
    return "Stable identifier for a symbol within a snapshot — **v1 contract**.\n"
           "\n"
           "Format: `<file_path>::<symbol_name>`, the same string form the semantic analysers use to key symbols.\n"
           "\n"
           "The identifier exists so that wire boundaries (language-server custom requests, `sorrel` intent overlays, "
           "MCP tools) carry a typed identity instead of a bare string. The format stays compatible with every fact "
           "the snapshot keys by `<file>::<name>`.\n"
           "\n"
           "A **v2 contract** is deferred: it would add a stable byte-range or node-identity hash, so that the id "
           "survives line moves and changes when a body is rewritten. That needs a tree-sitter substrate that is not "
           "integrated yet. Until then v1 ids are file-coarse: they survive renames within a file only when the symbol "
           "name is unchanged, and they cannot tell a move to another line from a rewrite in place.\n"
           "\n"
           "The identifier's version is observable at run time, so agents can refuse body-sensitive operations "
           "(per-symbol memory overlay, semantic-equality deduplication) when only v1 is available.";
}

}  // namespace corv::lsp::protocol
