#include "language-server/src/requests/agent_requests.h"

#include <memory>
#include <utility>

#include "artifacts/context_atlas_status.h"
#include "common/text/unicode.h"
#include "language-server/src/backend/project_echo.h"
#include "language-server/src/backend/project_routing.h"
#include "language-server/src/requests/context_pack_page.h"
#include "language-server/src/requests/find_query.h"
#include "language-server/src/requests/literal_scan_cache.h"
#include "language-server/src/requests/slice_request.h"
#include "language-server/src/requests/snapshot_diff.h"
#include "language-server/src/requests/symbol_context.h"
#include "query/search/snapshot_texts.h"
#include "query/search/symbol_search.h"
#include "snapshot/project_root.h"
#include "snapshot/value_view.h"

namespace corv::lsp::requests {

namespace {

using backend::RequestContext;
using jsonrpc::ResponseError;
using nlohmann::json;
using Answer = Result<json, ResponseError>;

ResponseError internal_error(std::string message) { return {jsonrpc::kInternalError, std::move(message), std::nullopt}; }
ResponseError cancelled() { return {jsonrpc::kRequestCancelled, "Request cancelled", std::nullopt}; }

// These readers index a const json, which inserts nothing and has undefined behaviour for a
// missing key. They rely on the decoder having filled every field, with null where the request
// gave none.
std::optional<std::string> text_of(const json& params, const char* name) {
    const json& value = params[name];
    return value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
}
// Accepts only numbers stored as unsigned, which is how the JSON parser stores a 5. A value built
// in code from a signed int 5 would read as not given.
std::optional<std::uint64_t> count_of(const json& params, const char* name) {
    const json& value = params[name];
    return value.is_number_unsigned() ? std::optional(value.get<std::uint64_t>()) : std::nullopt;
}
// An empty array stays a present, empty list, distinct from null. An element that is not a string
// makes the conversion throw.
std::optional<std::vector<std::string>> texts_of(const json& params, const char* name) {
    const json& value = params[name];
    return value.is_array() ? std::optional(value.get<std::vector<std::string>>()) : std::nullopt;
}
bool flag_of(const json& params, const char* name) { return params[name].is_boolean() && params[name].get<bool>(); }

// A record that cannot be converted becomes an internal error carrying the conversion's message,
// so handlers can return this result directly.
template <class Record>
Answer value_of(const Record& record) {
    auto value = snapshot::to_value(record);
    if (!value) return internal_error(value.error().message);
    return std::move(*value);
}

std::vector<std::filesystem::path> scan_roots(const backend::LoadedSnapshot& loaded) {
    return snapshot::recorded_roots(*loaded.snapshot, {loaded.root});
}

// The view points into the string held by params, so it must not outlive the request context.
std::optional<std::string_view> requested_project(const json& params) {
    const json& value = params["project"];
    return value.is_string() ? std::optional<std::string_view>(value.get_ref<const std::string&>()) : std::nullopt;
}

Answer slice(const RequestContext& context) {
    const json& params = context.params;
    SliceQuery query{params["target"].get<std::string>(), count_of(params, "depth"), flag_of(params, "consumers"),
                     text_of(params, "cursor")};
    auto answer = answer_slice(*context.snapshot->snapshot, query, context.page_size, context.identity);
    if (!answer) return answer.take_error();
    auto value = value_of(*answer);
    // The identity is added to the converted JSON, not to the answer record, and only when the
    // conversion succeeded.
    if (value) (*value)["identity"] = backend::project_echo(requested_project(params), *context.snapshot);
    return value;
}

Answer context_atlas(const RequestContext& context) {
    return value_of(analyzer::read_context_atlas_status(*context.root));
}

std::int64_t pack_error_code(analyzer::PackErrorKind kind) {
    switch (kind) {
        case analyzer::PackErrorKind::bad_request: return jsonrpc::kInvalidParams;
        case analyzer::PackErrorKind::not_found: return -32004;
        case analyzer::PackErrorKind::gone: return -32010;
        case analyzer::PackErrorKind::internal: return jsonrpc::kInternalError;
    }
    return jsonrpc::kInternalError;
}

Answer context_pack(const RequestContext& context) {
    const json& params = context.params;
    // Kept as three states: null stays "not given", apart from an explicit false. no_sorrel has no
    // such distinction, and null there reads as false.
    const json& with_sorrel = params["with_sorrel"];
    ContextPackQuery query{text_of(params, "project"), text_of(params, "cursor"), texts_of(params, "cards"),
                           texts_of(params, "scope"), text_of(params, "task"),
                           with_sorrel.is_boolean() ? std::optional(with_sorrel.get<bool>()) : std::nullopt,
                           flag_of(params, "no_sorrel")};
    auto page = compose_context_pack_page(*context.root, *context.snapshot, query);
    if (!page) {
        const auto& failure = page.error();
        json data{{"kind", analyzer::pack_error_kind_name(failure.kind)}, {"method", "corvane/contextPack"}};
        return ResponseError{pack_error_code(failure.kind), failure.message, data.dump()};
    }
    return std::move(*page);
}

Answer find(const RequestContext& context, LiteralScanCache& scans) {
    const json& params = context.params;
    const std::string query = params["query"].get<std::string>();
    const std::string mode = params["mode"].get<std::string>();
    const snapshot::Snapshot& snapshot = *context.snapshot->snapshot;
    const auto roots = scan_roots(*context.snapshot);
    if (is_literal_mode(mode)) {
        // Only the scan uses the trimmed text; the result is built with the query as it was sent.
        const std::string trimmed(text::trim(query));
        auto scan = scan_file_occurrences(scans, snapshot, roots, trimmed, flag_of(params, "whole_token"),
                                          text_of(params, "file"), /*with_similar=*/true);
        // Literal modes page by offset and limit, and do not read `cursor`, `lang`, `dead_only` or
        // `exported_only`. `slim` has the same effect here as `count_only`.
        const query::search::OccurrenceOptions paging{
            .limit = count_of(params, "limit"),
            .offset = params["offset"].get<std::uint64_t>(),
            .group_by_file = flag_of(params, "group_by_file"),
            .count_only = flag_of(params, "count_only") || flag_of(params, "slim")};
        return value_of(literal_find_result(query, std::move(scan.report), paging, scan.similar.value_or(
                                                std::vector<query::search::SemanticMatch>{}),
                                            text_of(params, "symbol_id")));
    }
    const auto texts = query::search::read_search_texts(snapshot.files, roots);
    auto results = query::search::search_symbols(expand_find_query(query, mode), snapshot.files,
                                                 {.texts = texts, .recorded_roots = roots});
    // Symbol modes page by cursor instead, tied to the context's identity; `offset` and the
    // literal-only flags are not read on this path.
    FindFilters filters{mode,
                        text_of(params, "lang"),
                        flag_of(params, "dead_only"),
                        flag_of(params, "exported_only"),
                        count_of(params, "limit"),
                        text_of(params, "cursor"),
                        text_of(params, "symbol_id")};
    auto answer = run_find_query(std::move(results), filters, context.page_size, context.identity);
    if (!answer) {
        return ResponseError{jsonrpc::kInvalidParams, "corvane/find cursor decode failed: " + answer.error().message,
                             std::nullopt};
    }
    return value_of(*answer);
}

Answer symbol_context(const RequestContext& context, LiteralScanCache& scans) {
    const json& params = context.params;
    // The result holds a root, a cancellation or an unknown project. Both failures must be ruled
    // out before std::get<0> below, which throws on any other alternative.
    auto root = backend::root_for_project(context.backend, requested_project(params), &context.cancel);
    if (std::holds_alternative<backend::Cancelled>(root)) return cancelled();
    if (const auto* unknown = std::get_if<backend::UnknownProject>(&root)) {
        return ResponseError{jsonrpc::kInvalidParams, backend::unknown_project_message(*unknown), std::nullopt};
    }
    const SymbolContextSources sources{context.snapshot->root, scan_roots(*context.snapshot), scans,
                                       context.backend.documents.live_ast, std::get<0>(std::move(root))};
    // Of the position, only the line is passed on.
    const SymbolContextQuery query{params["file"].get<std::string>(),
                                   params["position"]["line"].get<std::uint32_t>(),
                                   text_of(params, "symbol"),
                                   count_of(params, "body_max_lines"),
                                   count_of(params, "occurrence_limit"),
                                   flag_of(params, "same_file_only"),
                                   params["offset"].get<std::uint64_t>(),
                                   flag_of(params, "whole_token")};
    return value_of(answer_symbol_context(*context.snapshot->snapshot, sources, query));
}

// Which snapshot a `since` compares with; rejected when none stands for it.
struct Baseline {
    // Separate from the pointer because a null snapshot is a valid baseline: "epoch" is accepted
    // with none, while an unsupported `since` is refused.
    bool accepted = true;
    snapshot_state::SharedSnapshot snapshot;
};

// A continued "lastQuery" must not read last_query, since its first page already moved it. If A
// was queried last and B is current, page one compares B with A and then stores B as last_query;
// page two still needs A, kept in last_query_baseline.
Baseline pick_baseline(const snapshot_state::DiffBaselines& baselines, std::string_view since, bool continued) {
    if (since == "epoch") return {};
    if (since == "lastScan") return {true, baselines.last_scan};
    if (since == "lastQuery") return {true, continued ? baselines.last_query_baseline : baselines.last_query};
    if (since.starts_with("snapshot:")) {
        // Looked up by the whole text, "snapshot:" prefix included.
        const auto found = baselines.recent.find(since);
        if (found != baselines.recent.end()) return {true, found->second};
    }
    return {false, nullptr};
}

Answer diff(const RequestContext& context, backend::Backend& backend) {
    const json& params = context.params;
    const std::string since = params["since"].get<std::string>();
    const std::optional<std::string> cursor = text_of(params, "cursor");
    // This shared handle is also what gets stored as last_query below, so the snapshot can outlive
    // the request.
    const snapshot_state::SharedSnapshot current = context.snapshot->snapshot;

    auto found = backend::diff_baselines_for(backend, *context.root, &context.cancel);
    if (std::holds_alternative<backend::Cancelled>(found)) return cancelled();
    const backend::SharedBaselines baselines = std::get<0>(std::move(found));
    Baseline baseline;
    {
        // The baselines are held only for this block, so the diff runs without them and the write
        // access below is not requested while still reading. The copied handle keeps the chosen
        // snapshot alive meanwhile.
        auto held = baselines->read(&context.cancel);
        if (!held) return cancelled();
        baseline = pick_baseline(**held, since, cursor.has_value());
    }
    // Returned as an ordinary answer, not an error, and before anything is recorded, so a rejected
    // `since` leaves last_query alone.
    if (!baseline.accepted) return value_of(reject_unsupported_since(since));

    auto answer =
        compute_snapshot_diff(baseline.snapshot.get(), *current, since, cursor, context.page_size, context.identity);
    if (!answer) {
        return ResponseError{jsonrpc::kInvalidParams, "corvane/diff cursor decode failed: " + answer.error().message,
                             std::nullopt};
    }
    // A further page records nothing: its first page did.
    if (!cursor) {
        // Reached only after a successful diff, so a failed one does not move the baselines. A
        // cancellation here discards the computed answer and records nothing.
        auto held = baselines->write(&context.cancel);
        if (!held) return cancelled();
        snapshot_state::remember_diff_baseline(**held, current);
        (*held)->last_query = current;
        // Uses the snapshot picked earlier because last_query has just been overwritten. Other
        // `since` values leave this slot alone, so an "epoch" diff between two pages of a
        // "lastQuery" diff does not change what the second page compares with.
        if (since == "lastQuery") (*held)->last_query_baseline = baseline.snapshot;
    }
    return value_of(*answer);
}

}  // namespace

void plug_agent_requests(backend::Gateway& gateway, backend::Backend& backend) {
    // Shared ownership keeps the cache alive as long as either handler that captured it. The diff
    // handler holds the backend by reference, so the backend must outlive the gateway's use of
    // that handler.
    auto scans = std::make_shared<LiteralScanCache>();
    gateway.plug("corvane/slice", slice);
    gateway.plug("corvane/contextAtlas", context_atlas);
    gateway.plug("corvane/contextPack", context_pack);
    gateway.plug("corvane/find", [scans](const RequestContext& context) { return find(context, *scans); });
    gateway.plug("corvane/symbolContext",
                 [scans](const RequestContext& context) { return symbol_context(context, *scans); });
    gateway.plug("corvane/diff", [&backend](const RequestContext& context) { return diff(context, backend); });
}

}  // namespace corv::lsp::requests
