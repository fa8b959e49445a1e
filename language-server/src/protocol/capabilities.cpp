/*
 * Builds the JSON that answers `initialize` from fixed texts, the table of custom methods and two
 * inputs from the caller. initialize_result wraps describe_custom_protocol, which fills
 * `experimental` first with a descriptor for each method that advertises a schema and then with
 * the fixed entries. The outer objects are ordered_json and keep the order in which they are
 * filled; the descriptors are plain json, whose members are sorted by name.
 */
#include "language-server/src/protocol/capabilities.h"

#include <string>
#include <utility>

#include "language-server/src/protocol/custom_methods.h"
#include "language-server/src/protocol/editor_command_ids.h"
#include "language-server/src/protocol/param_schema.h"

namespace corv::lsp::protocol {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The members some request descriptors carry besides `available` and
// `requestSchema`.
json extra_fields(std::string_view method) {
    // The doubled braces matter: nlohmann reads a list of pairs that each start with a string as
    // an object, while single braces would give an array of two strings.
    const json symbol_id_version = {{"symbol_id_version", "v1-string"}};
    if (method == "corvane/find" || method == "corvane/sorrel") return symbol_id_version;
    // `scopes` is the sum of the two lists after it, eight implemented and one stub. A scope that
    // becomes implemented has to move between those lists and lose its entry in `stub_reason`.
    if (method == "corvane/follow") {
        return {{"scopes", {"cycles", "dead", "twins", "hotspots", "trace", "commands", "events", "pipelines", "all"}},
                {"implemented_scopes", {"cycles", "dead", "twins", "hotspots", "commands", "events", "pipelines", "all"}},
                {"stub_scopes", json::array({"trace"})},
                {"stub_reason",
                 {{"trace",
                   "handler-graph walker not yet portable from CLI; use `corv trace --handler <name>` until Stage 3+"}}}};
    }
    if (method == "corvane/semantic") {
        return {{"supported_scopes", json::array({"file", "project"})},
                {"deferred_scopes", json::array({"symbol"})},
                {"deferral_reason",
                 {{"symbol",
                   "tree-sitter substrate not yet integrated (Plan 16 prerequisite for stable byte-range SymbolId - "
                   "Plan 18 v2)"}}}};
    }
    // Null tells describe_custom_protocol that the method has no extra members.
    return nullptr;
}

json symbol_changed_descriptor() {
    return {{"available", true},
            {"kind", {"added", "removed", "moved", "rewritten"}},
            {"version", "v1-string"},
            {"scope", "open_documents_js_ts_tsx"},
            {"extraction", "v1-minimum"},
            {"extractionNote",
             "Plan 18 v2 walks function_declaration / class_declaration / abstract_class_declaration top-level nodes "
             "only. Plan 19's LangExtractor will replace the walker with full per-language extractor coverage; the "
             "notification shape stays stable."}};
}

json ast_query_descriptor() {
    return {{"available", true},
            {"languages", {"javascript", "typescript", "tsx"}},
            {"scope", "snapshot_files"},
            {"liveDocumentCache", true},
            {"liveDocumentCacheNote",
             "Open JavaScript, TypeScript and TSX documents are queried on the editor's unsaved syntax tree kept by "
             "the live-document store; closed files are parsed again from disk through the syntax-extractor "
             "library."}};
}

}  // namespace

nlohmann::json describe_live_ast_capability(std::span<const syntax::ExtractorLanguage* const> registry) {
    json languages = json::array();
    // The names appear in registry order, and an empty registry gives an empty array. Each pointer
    // is dereferenced, so none may be null.
    for (const syntax::ExtractorLanguage* language : registry) languages.push_back(std::string(language->name));
    return {{"available", true},
            {"languages", std::move(languages)},
            {"sync_mode", "incremental"},
            {"incremental_edits", true},
            {"position_encoding", "utf-16"},
            {"extractors", false},
            {"extractors_reason",
             "per-language exports/imports extractors are Plan 19 — the notification carries "
             "`lang`/`version`/`has_error`/`root_kind` + `parse_duration_ms` only until extractors land."}};
}

nlohmann::json describe_custom_request(nlohmann::json schema) {
    return {{"available", true}, {"requestSchema", std::move(schema)}};
}

nlohmann::json merge_capability_fields(nlohmann::json schema, nlohmann::json extra) {
    json descriptor = describe_custom_request(std::move(schema));
    if (extra.is_object()) {
        // An extra member replaces one of the same name, even `available` or `requestSchema`.
        // Anything but an object, null included, adds nothing.
        for (auto& [key, value] : extra.items()) descriptor[key] = std::move(value);
    }
    return descriptor;
}

nlohmann::ordered_json describe_custom_protocol(nlohmann::json live_ast_capability, bool code_lens_enabled) {
    json experimental = json::object();
    const json available_only = {{"available", true}};
    for (const CustomMethod& method : custom_methods()) {
        // A method skipped here is advertised only if one of the fixed assignments after the loop
        // names it.
        if (!method.advertises_schema) continue;
        json schema = request_params_schema(method.params());
        json extra = extra_fields(method.name);
        // Just one branch of the conditional runs, so `schema` is moved from once.
        experimental[std::string(method.name)] = extra.is_null() ? describe_custom_request(std::move(schema))
                                                                 : merge_capability_fields(std::move(schema), std::move(extra));
    }
    // These assignments come after the loop, so a fixed entry wins over a table method of the same
    // name.
    experimental["corvane/refresh"] = available_only;
    experimental["corvane/scanProgress"] = available_only;
    experimental["corvane/openAtlasCard"] = available_only;
    experimental["corvane/documentChanged"] = std::move(live_ast_capability);
    experimental["corvane/symbolChanged"] = symbol_changed_descriptor();
    experimental["corvane/astQuery"] = ast_query_descriptor();

    ordered_json capabilities = ordered_json::object();
    // In LSP, change 2 is incremental sync: edits arrive as ranges, not as the whole text, in step
    // with the `sync_mode` of the live syntax tree descriptor. Save notifications carry the full
    // text.
    capabilities["textDocumentSync"] = {{"openClose", true}, {"change", 2}, {"save", {{"includeText", true}}}};
    capabilities["codeActionProvider"] = true;
    // When code lenses are off the member is left out altogether, which a client reads as no
    // support.
    if (code_lens_enabled) capabilities["codeLensProvider"] = {{"resolveProvider", false}};
    ordered_json commands = ordered_json::array();
    for (const std::string_view id : kEditorCommandIds) commands.push_back(id);
    capabilities["executeCommandProvider"] = {{"commands", std::move(commands)}};
    // The conversion takes over the order the json already has, sorted by name, not the order of
    // the assignments above.
    capabilities["experimental"] = ordered_json(experimental);
    return capabilities;
}

nlohmann::ordered_json initialize_result(nlohmann::json live_ast_capability, bool code_lens_enabled) {
    ordered_json result = ordered_json::object();
    result["capabilities"] = describe_custom_protocol(std::move(live_ast_capability), code_lens_enabled);
    result["serverInfo"] = {{"name", std::string(kServerName)}, {"version", std::string(kServerVersion)}};
    return result;
}

}  // namespace corv::lsp::protocol
