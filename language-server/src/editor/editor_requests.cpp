/*
 * Turns the JSON parameters of a code action or code lens request into checked values, gathers
 * copies of what the answer depends on, and hands these to the builders. A missing or mistyped
 * field ends the request with an invalid-params error naming the field, before a store is read.
 * Store lookups use the normalized URI, while the path comes from the URI as the client sent it.
 */
#include "language-server/src/editor/editor_requests.h"

#include <fmt/format.h>

#include "common/jsonrpc/message.h"
#include "language-server/src/documents/document_uri.h"
#include "language-server/src/editor/code_actions.h"
#include "language-server/src/editor/code_lenses.h"
#include "language-server/src/process/logging.h"
#include "language-server/src/snapshot/editor_passes.h"

namespace corv::lsp::editor {

namespace {

using nlohmann::json;
using Answer = Result<json, jsonrpc::ResponseError>;

jsonrpc::ResponseError invalid(std::string_view what) {
    return {jsonrpc::kInvalidParams, fmt::format("invalid params: {}", what), std::nullopt};
}

std::optional<std::string> document_uri(const json& params) {
    // value() throws on anything but an object, so the type is tested first; a missing key then
    // reads as null and fails the string test.
    if (!params.is_object()) return std::nullopt;
    const json document = params.value("textDocument", json());
    if (!document.is_object() || !document.value("uri", json()).is_string()) return std::nullopt;
    return document["uri"].get<std::string>();
}

std::optional<documents::EditorPosition> position_of(const json& value) {
    if (!value.is_object()) return std::nullopt;
    const json line = value.value("line", json());
    const json character = value.value("character", json());
    // Negative and fractional numbers are not held as unsigned and are refused. The bound is
    // tested on 64 bits before narrowing, since 4294967296 would otherwise become 0.
    if (!line.is_number_unsigned() || !character.is_number_unsigned() || line.get<std::uint64_t>() > UINT32_MAX ||
        character.get<std::uint64_t>() > UINT32_MAX) {
        return std::nullopt;
    }
    return documents::EditorPosition{line.get<std::uint32_t>(), character.get<std::uint32_t>()};
}

template <class Map>
std::optional<typename Map::mapped_type> stored(const concurrency::Guarded<Map>& store, const std::string& key) {
    // Stays in scope until the return value is built, so the entry is copied out while access is
    // still held.
    const auto held = store.read();
    const auto found = (*held)->find(key);
    if (found == (*held)->end()) return std::nullopt;
    return found->second;
}

}  // namespace

Answer handle_code_action(const backend::Backend& backend, const json& params) {
    const auto uri = document_uri(params);
    if (!uri) return invalid("textDocument.uri");
    const json range = params.value("range", json());
    const auto start = position_of(range.is_object() ? range.value("start", json()) : json());
    const auto end = position_of(range.is_object() ? range.value("end", json()) : json());
    if (!start || !end) return invalid("range");
    logs::backend().debug("code_action: {} at {}:{}-{}:{}", *uri, start->line, start->character, end->line,
                          end->character);

    CodeActionRequest request;
    request.uri = *uri;
    request.path = documents::uri_path_text(*uri);
    request.range = {*start, *end};
    const std::string key = documents::normalize_document_uri(*uri);
    // No entry for the key becomes an empty array here, whereas a missing text stays an empty
    // optional.
    request.published = stored(backend.documents.published_diagnostics, key).value_or(json::array());
    request.text = stored(backend.documents.document_texts, key);
    request.live = backend.documents.live_ast.find(key);
    request.client_creates_files = **backend.client_creates_files.read();
    const auto loaded = snapshot_state::editor_snapshot(*backend.snapshot);
    return code_actions(loaded, request);
}

Answer handle_code_lens(const backend::Backend& backend, const json& params) {
    const auto uri = document_uri(params);
    if (!uri) return invalid("textDocument.uri");
    const std::string path = documents::uri_path_text(*uri);
    logs::backend().debug("code_lens: {}", path);
    const auto loaded = snapshot_state::editor_snapshot(*backend.snapshot);
    // Without a snapshot the answer is a null result, not an error.
    if (!loaded) return json(nullptr);
    return code_lenses(*loaded, path);
}

}  // namespace corv::lsp::editor
