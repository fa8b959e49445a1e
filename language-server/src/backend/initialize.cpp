/*
 * Applies an `initialize` request to the shared backend state and builds the reply. The root is
 * handled first, and one that is already set stays, whereas the client flags and settings are
 * overwritten on each call. Each value is written under its own short lock, so a concurrent reader
 * can see some of them updated before others. The code lens choice is not stored in the backend;
 * it goes straight into the reply.
 */
#include "language-server/src/backend/initialize.h"

#include <algorithm>

#include "common/text/percent_encoding.h"
#include "language-server/src/backend/initialization_options.h"
#include "language-server/src/process/logging.h"
#include "language-server/src/protocol/capabilities.h"
#include "syntax-extractors/src/extractor_language.h"

namespace corv::lsp::backend {

namespace {

void adopt_root(Backend& backend, const nlohmann::json& params) {
    const auto uri = params.find("rootUri");
    if (uri == params.end() || !uri->is_string()) return;
    const std::string path = root_from_uri(uri->get<std::string>());
    // Write access is held across the test and the assignment, so two callers cannot both find the
    // root unset.
    auto root = backend.root.write();
    if (**root) {
        logs::backend().info("Ignoring initialize rootUri {} — workspace root already pinned to {}", path,
                             (**root)->string());
        return;
    }
    **root = std::filesystem::path(path);
    logs::backend().info("Workspace root: {}", path);
}

bool lists_file_creation(const nlohmann::json& params) {
    const nlohmann::json::json_pointer at("/capabilities/workspace/workspaceEdit/resourceOperations");
    // contains() with a pointer answers false when a level is missing, which keeps at() from
    // throwing.
    if (!params.contains(at)) return false;
    const nlohmann::json& operations = params.at(at);
    return operations.is_array() && std::find(operations.begin(), operations.end(), "create") != operations.end();
}

bool shows_documents(const nlohmann::json& params) {
    const nlohmann::json::json_pointer at("/capabilities/window/showDocument/support");
    return params.contains(at) && params.at(at).is_boolean() && params.at(at).get<bool>();
}

}  // namespace

std::string root_from_uri(std::string_view uri) {
    std::string_view rest = uri;
    const std::size_t scheme_end = rest.find(':');
    if (scheme_end != std::string_view::npos) rest.remove_prefix(scheme_end + 1);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const std::size_t path_start = rest.find_first_of("/?#");
        rest.remove_prefix(path_start == std::string_view::npos ? rest.size() : path_start);
    }
    // Query and fragment are cut before decoding, so an escaped %23 or %3F in a directory name
    // stays part of the path.
    const std::string_view path = rest.substr(0, rest.find_first_of("?#"));
    return text::percent_decode(path).value_or(std::string(path));
}

nlohmann::ordered_json handle_initialize(Backend& backend, const nlohmann::json& params) {
    if (params.is_object()) adopt_root(backend, params);
    **backend.client_creates_files.write() = params.is_object() && lists_file_creation(params);
    **backend.client_shows_documents.write() = params.is_object() && shows_documents(params);

    // value() throws on a non-object, hence the test. Null options pass through and leave the
    // defaults.
    const nlohmann::json options =
        params.is_object() ? params.value("initializationOptions", nlohmann::json()) : nlohmann::json();
    const InitializationSettings settings = read_initialization_options(options);

    logs::backend().debug("watcher config: enabled={} debounce_ms={}", settings.watcher.enabled,
                          settings.watcher.debounce.count());
    **backend.watcher_config.write() = settings.watcher;
    **backend.max_depth.write() = settings.max_depth;
    logs::backend().debug("workspaces config: max_depth={}", settings.max_depth);
    **backend.default_chunk_size.write() = settings.default_chunk_size;
    logs::backend().debug("protocol config: default_chunk_size={}", settings.default_chunk_size);
    logs::backend().debug("protocol config: code_lens_enabled={}", settings.code_lens);

    return protocol::initialize_result(protocol::describe_live_ast_capability(syntax::extractor_languages()),
                                       settings.code_lens);
}

}  // namespace corv::lsp::backend
