/*
 * Looks a name up in a project's snapshot and answers with one JSON document per mode. run_find
 * loads the snapshot and bundles it with its recorded roots into a FindContext; find_answer picks
 * the mode from the `modes` table and turns its Result into text or a failure. The modes share the
 * small converters here, which write missing values as null and cut lists. An empty result is an
 * ordinary answer, not a failure.
 */
#include "mcp-server/src/tools/find.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "common/text/split.h"
#include "common/text/unicode.h"
#include "findings/query_answers/where_symbol.h"
#include "findings/query_answers/who_imports_answer.h"
#include "mcp-server/src/tools/find_keyword.h"
#include "mcp-server/src/tools/find_literal.h"
#include "mcp-server/src/tools/find_text_rules.h"
#include "mcp-server/src/tools/project_snapshot.h"
#include "query/search/search_bound.h"
#include "query/search/snapshot_texts.h"
#include "query/search/symbol_search.h"
#include "snapshot/project_root.h"

namespace corv::mcp {

namespace {

namespace findings = analyzer::findings;
namespace search = query::search;
using nlohmann::json;

// The similarity, cross and silencer lists are cut here whatever `limit` is.
constexpr std::size_t side_list_cap = 20;

// One row of the dispatch table. Each mode has the same signature, so find_answer needs no
// knowledge of any single one.
struct Mode {
    std::string_view name;
    Result<json> (*run)(const FindContext&, const FindParams&);
};

// Names must be lower case, since find_answer lowers the requested mode before comparing. The
// order here is also the order of "supported_modes", and a new mode needs only a new row.
constexpr std::array<Mode, 6> modes{{
    {"symbols", find_symbols},
    {"who-imports", find_who_imports},
    {"where-symbol", find_where_symbol},
    {"tagmap", find_tagmap},
    {"crowd", find_crowd},
    {"literal", find_literal},
}};

// The mode is the caller's text and may hold invalid UTF-8, on which a plain dump would throw; the
// replace handler writes it anyway.
std::string unknown_mode_text(const std::string& mode) {
    json supported = json::array();
    for (const Mode& known : modes) supported.push_back(known.name);
    return json{{"error", "Unsupported find mode: " + mode}, {"supported_modes", std::move(supported)}}.dump(
        -1, ' ', false, json::error_handler_t::replace);
}

// JSON has no notation for NaN or infinity, so both are written as null.
json number_or_null(double value) { return std::isfinite(value) ? json(value) : json(nullptr); }

// An unknown line is null rather than 0, which could be taken for a position.
json line_or_null(const std::optional<std::uint64_t>& line) { return line ? json(*line) : json(nullptr); }

// The last white-space separated word of a hit's context; the context itself
// when it has none.
std::string hit_symbol(const std::string& context) {
    const std::vector<std::string_view> words = text::split_whitespace(context);
    // "pub fn load" gives "load", but punctuation stays attached: "load(a, b)" gives "b)". The
    // words are views into `context`, so the result is copied out.
    return words.empty() ? context : std::string(words.back());
}

// What is neither an export nor an import must be a parameter, or std::get throws; a new
// alternative of the variant needs its own branch before the last line. An import from "./util"
// reads "IMPORT:./util".
std::string cross_type(const search::CrossMatchType& type) {
    if (const auto* found = std::get_if<search::cross_match_type::Export>(&type)) return "EXPORT:" + found->kind;
    if (const auto* found = std::get_if<search::cross_match_type::Import>(&type)) return "IMPORT:" + found->source;
    return "PARAM:" + std::get<search::cross_match_type::Parameter>(type).function;
}

// The limit counts hits over all files together, not per file: with a limit of 3 and groups of 2
// and 4 hits, the answer holds 2 and 1.
json symbol_entries(const search::SymbolMatches& matches, const FindParams& params) {
    json entries = json::array();
    for (const search::FileSymbolMatches& group : matches.files) {
        // The break in the inner loop leaves only the current group; this test ends the walk over
        // the files.
        if (entries.size() >= params.limit) break;
        // The filter is applied to the group's file, so it skips all hits of a file at once and
        // they use up none of the limit.
        if (params.file && !file_filter_matches(group.file, *params.file)) continue;
        for (const search::SymbolHit& hit : group.matches) {
            if (entries.size() >= params.limit) break;
            entries.push_back({{"context", hit.context},
                               {"file", group.file},
                               {"kind", hit.is_definition ? "definition" : "usage"},
                               {"line", hit.line},
                               {"symbol", hit_symbol(hit.context)}});
        }
    }
    return entries;
}

// Keeps the first `limit` entries in their given order. Callers report the full number themselves,
// as this list no longer shows it.
json query_entries(const std::vector<findings::QueryEntry>& entries, std::size_t limit) {
    json listed = json::array();
    for (std::size_t i = 0; i < std::min(limit, entries.size()); ++i) {
        const findings::QueryEntry& entry = entries[i];
        listed.push_back({{"context", entry.context ? json(*entry.context) : json(nullptr)},
                          {"file", entry.file},
                          {"line", line_or_null(entry.line)}});
    }
    return listed;
}

// A "|" anywhere rules a name out, so "load | save" is not multi-word while "fn load" is.
// Surrounding spaces do not count: " load " is a single word.
bool is_multi_word(const std::string& name) {
    return name.find('|') == std::string::npos && text::split_whitespace(name).size() > 1;
}

}  // namespace

json counted_matches(json matches) {
    // Read before `matches` is moved into the result. It counts the entries listed, so after a cut
    // it is the cut length.
    const std::size_t count = matches.size();
    return {{"count", count}, {"matches", std::move(matches)}};
}

// Gathers five lists from one search. Symbols and parameters share `limit`, while the similarity,
// cross and silencer lists have their fixed cap.
Result<json> find_symbols(const FindContext& context, const FindParams& params) {
    const std::vector<snapshot::FileAnalysis>& files = context.snapshot.files;
    const auto texts = search::read_search_texts(files, context.recorded_roots);
    const search::SymbolSearchResults results = search::search_symbols(
        params.name, files, {.texts = texts, .recorded_roots = context.recorded_roots, .limits = {.matches = params.limit, .side_lists = side_list_cap}});
    // An exceeded budget yields no partial lists. The TimedOut kind matters: find_answer words
    // that kind differently from other errors.
    if (results.budget_exceeded) {
        return Error::custom(ErrorKind::TimedOut, search::budget_exceeded_message(results.query));
    }

    json symbols = symbol_entries(results.symbol_matches, params);
    json parameters = json::array();
    // Parameters get only the room the symbols leave: a limit of 10 with 7 symbols leaves 3. The
    // comparison keeps the unsigned subtraction from wrapping.
    const std::size_t parameter_room = params.limit > symbols.size() ? params.limit - symbols.size() : 0;
    for (std::size_t i = 0; i < std::min(parameter_room, results.param_matches.size()); ++i) {
        const search::ParamMatch& match = results.param_matches[i];
        parameters.push_back({{"file", match.file},
                              {"function", match.function},
                              {"line", line_or_null(match.line)},
                              {"param", match.param_name},
                              {"type", match.param_type ? json(*match.param_type) : json(nullptr)}});
    }
    json similar = json::array();
    for (std::size_t i = 0; i < std::min(side_list_cap, results.semantic_matches.size()); ++i) {
        const search::SemanticMatch& match = results.semantic_matches[i];
        similar.push_back({{"file", match.file}, {"score", number_or_null(match.score)}, {"symbol", match.symbol}});
    }
    json cross = json::array();
    for (std::size_t i = 0; i < std::min(side_list_cap, results.cross_matches.size()); ++i) {
        const search::CrossMatch& match = results.cross_matches[i];
        json terms = json::array();
        for (const search::CrossTermMatch& term : match.matched_terms) {
            terms.push_back({{"context", term.context},
                             {"line", term.line},
                             {"term", term.term},
                             {"type", cross_type(term.match_type)}});
        }
        cross.push_back({{"file", match.file}, {"matched_terms", std::move(terms)}});
    }
    json silencers = json::array();
    for (std::size_t i = 0; i < std::min(side_list_cap, results.suppression_matches.size()); ++i) {
        const search::SuppressionMatch& match = results.suppression_matches[i];
        silencers.push_back({{"context", match.context},
                             {"file", match.file},
                             {"line", match.line},
                             {"lint", match.lint_name},
                             {"type", match.suppression_type}});
    }

    // Must be computed before the lists are moved into the document, as a moved-from list would
    // look empty. Cross matches and silencers do not count, so suggestions can appear beside them.
    const bool nothing_found = symbols.empty() && parameters.empty() && similar.empty();
    json document{{"cross_matches", counted_matches(std::move(cross))},
                  {"dead_status",
                   {{"is_dead", results.dead_status.is_dead}, {"is_exported", results.dead_status.is_exported}}},
                  {"param_matches", counted_matches(std::move(parameters))},
                  {"project", context.project},
                  {"query", results.query},
                  {"semantic_matches", counted_matches(std::move(similar))},
                  {"suppression_matches", counted_matches(std::move(silencers))},
                  {"symbol_matches", counted_matches(std::move(symbols))}};
    // `total` is read without a test, so the search must set it whenever it sets `truncated`. Both
    // members are absent from an answer that was not cut.
    if (results.truncated) {
        document["total"] = *results.total;
        document["truncated"] = true;
    }
    if (nothing_found) {
        document["suggestions"] = json::array({"Try a broader pattern or check spelling.",
                                   "Browse available exports with repo-view()."});
    }
    return document;
}

// A name that resolves to no file still gives a document, with empty results and an added "error"
// member. That member tells an unknown file from one that nothing imports. The list is not cut by
// `limit`.
Result<json> find_who_imports(const FindContext& context, const FindParams& params) {
    const std::optional<findings::WhoImportsAnswer> answer = findings::answer_who_imports(context.snapshot, params.name);
    // Gives the reference below an object to bind to when there is no answer, and spares a copy of
    // the results when there is one.
    const std::vector<findings::QueryEntry> none;
    const std::vector<findings::QueryEntry>& results = answer ? answer->result.results : none;
    json document{{"mode", "who-imports"},
                  {"project", context.project},
                  {"query", params.name},
                  {"results", query_entries(results, results.size())},
                  {"total", results.size()}};
    if (!answer) document["error"] = findings::file_not_found_message(params.name);
    return document;
}

// Looks up the whole name first and its last identifier only if that finds nothing, then filters
// by file, then narrows by the identifier. For "pub fn Load" the second lookup is for "Load".
Result<json> find_where_symbol(const FindContext& context, const FindParams& params) {
    const std::vector<snapshot::FileAnalysis>& files = context.snapshot.files;
    const bool multi_word = is_multi_word(params.name);
    // The declaration lookup compares names exactly, so the token is looked
    // up as written.
    const std::optional<std::string> token = multi_word ? last_identifier_token(params.name) : std::nullopt;
    std::vector<findings::QueryEntry> results = findings::resolve_where_symbol(files, params.name).results;
    // Decided before the file filter runs, so results that the filter removes do not set off this
    // second lookup.
    if (results.empty() && token) results = findings::resolve_where_symbol(files, *token).results;
    if (params.file) {
        std::erase_if(results,
                      [&](const findings::QueryEntry& entry) { return !file_filter_matches(entry.file, *params.file); });
    }
    // Narrowing is a preference, not a requirement: entries whose context lacks the token, or that
    // have no context, are dropped only if at least one other entry remains.
    if (token) {
        std::vector<findings::QueryEntry> narrowed;
        for (const findings::QueryEntry& entry : results) {
            if (entry.context && contains_identifier(*entry.context, *token)) narrowed.push_back(entry);
        }
        if (!narrowed.empty()) results = std::move(narrowed);
    }
    // "total" is counted after filtering and narrowing but before the cut: 12 results with a limit
    // of 5 list 5 entries and a total of 12.
    return json{{"file_filter", params.file ? json(*params.file) : json(nullptr)},
            {"mode", "where-symbol"},
            {"project", context.project},
            {"query", params.name},
            {"results", query_entries(results, params.limit)},
            {"total", results.size()}};
}

// Mode names match without regard to case, but an unknown one is reported as the caller wrote it.
ToolAnswer find_answer(const FindContext& context, const FindParams& params) {
    const std::string lowered = text::to_lower(params.mode);
    for (const Mode& mode : modes) {
        if (mode.name != lowered) continue;
        Result<json> document = mode.run(context, params);
        // Tested first because a timeout carries its own message, without the serialization
        // wording given to the remaining errors.
        if (!document && document.error().kind == ErrorKind::TimedOut) {
            return ToolAnswer::failure("Error: " + document.error().message);
        }
        if (!document) return ToolAnswer::failure("Serialization error: " + render_display(document.error()));
        return pretty_json_text(*document);
    }
    return ToolAnswer::failure(unknown_mode_text(params.mode));
}

// The context holds a reference to the snapshot owned through `frame`, so `frame` must live until
// find_answer has returned.
ToolAnswer run_find(CorvaneServer& server, const FindParams& params) {
    auto frame = project_snapshot(server, params.project, params.force_no_git);
    if (auto* failure = std::get_if<ToolAnswer>(&frame)) return std::move(*failure);
    const auto& found = std::get<ProjectSnapshot>(frame);
    const FindContext context{.snapshot = *found.snapshot,
                              .recorded_roots = snapshot::recorded_roots(*found.snapshot, {found.root}),
                              .project = found.project};
    return find_answer(context, params);
}

}  // namespace corv::mcp
