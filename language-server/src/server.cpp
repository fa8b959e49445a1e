/*
 * Builds the server's long-lived objects, registers a handler for each protocol method, and then
 * serves standard input until the session ends. Requests and notifications reach their handlers
 * through the Connection on the lane named at registration; custom requests go on through the
 * Gateway, while the standard ones call the backend, editor or document code directly. The
 * handlers hold references to objects that live in run_language_server, so the declaration order
 * there decides what is still alive during teardown. Everything is plugged and registered before
 * serving starts.
 */
#include "language-server/src/server.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <utility>

#include <nlohmann/json.hpp>

#include "language-server/src/ast_query/ast_query.h"
#include "language-server/src/backend/backend.h"
#include "language-server/src/backend/gateway.h"
#include "language-server/src/backend/initialize.h"
#include "language-server/src/backend/refresh.h"
#include "language-server/src/backend/startup.h"
#include "language-server/src/backend/workspaces.h"
#include "language-server/src/documents/document_handlers.h"
#include "language-server/src/editor/editor_commands.h"
#include "language-server/src/editor/editor_requests.h"
#include "language-server/src/findings_requests.h"
#include "language-server/src/health/health_request.h"
#include "language-server/src/process/logging.h"
#include "language-server/src/protocol/custom_methods.h"
#include "language-server/src/requests/agent_requests.h"
#include "language-server/src/rpc/connection.h"
#include "language-server/src/watcher/file_watcher.h"

namespace corv::lsp {

namespace {

using jsonrpc::ResponseError;
using Reply = Result<std::string, ResponseError>;

// `exit` during a scan ends the process this soon.
constexpr auto kScanGrace = std::chrono::milliseconds(150);

// A standard request's params as a generic value; none when absent or null.
std::optional<nlohmann::json> standard_params(const jsonrpc::Request& request) {
    // Absent and null are treated alike, so a caller can choose between a default and an error.
    if (request.params.absent || request.params.null) return std::nullopt;
    return nlohmann::json::parse(request.params.json);
}

ResponseError missing_params() { return {jsonrpc::kInvalidParams, "Missing params field", std::nullopt}; }

void register_lifecycle(rpc::Connection& connection, backend::Backend& backend, const documents::Notify& notify) {
    // Missing params become an empty object here, whereas the editor requests below answer them
    // with an error.
    connection.on_request("initialize", rpc::Lane::reader, [&backend](const jsonrpc::Request& request, const auto&) -> Reply {
        return backend::handle_initialize(backend, standard_params(request).value_or(nlohmann::json::object())).dump();
    });
    // Startup gets a way to hand further tasks to the connection's blocking pool, so it need not
    // run them all inside this handler.
    connection.on_notification("initialized", rpc::Lane::blocking, [&connection, &backend, notify](const jsonrpc::Notification&) {
        backend::run_startup(backend, notify, [&connection](std::function<void()> task) {
            connection.run_blocking(std::move(task));
        });
    });
    connection.on_request("shutdown", rpc::Lane::reader, [&backend](const jsonrpc::Request&, const auto&) -> Reply {
        logs::backend().info("corvane-lsp server shutting down");
        // The flag is raised before the watcher stops and the live document state is dropped, so
        // code that reads it can already see the shutdown while those steps run.
        backend.shutting_down.store(true);
        watcher::stop_file_watcher(backend);
        documents::forget_live_state(backend.documents);
        // The reply is JSON text, so this is the null result that the protocol expects for
        // shutdown, not a missing answer.
        return std::string("null");
    });
    // The notification is accepted and logged; its settings are not read.
    connection.on_notification("workspace/didChangeConfiguration", rpc::Lane::reader,
                               [](const jsonrpc::Notification&) { logs::backend().debug("did_change_configuration"); });
}

void register_editor(rpc::Connection& connection, backend::Backend& backend, documents::DocumentHandlers& handlers) {
    connection.on_request("workspace/executeCommand", rpc::Lane::workers,
                          [&connection, &backend](const jsonrpc::Request& request, const auto&) -> Reply {
                              const auto params = standard_params(request);
                              if (!params) return missing_params();
                              editor::ClientWindow window;
                              // Read anew for each command, so the window reflects what the
                              // backend holds when the command runs.
                              window.shows_documents = **backend.client_shows_documents.read();
                              window.show_document = [&connection](const nlohmann::json& shown) {
                                  connection.request_client("window/showDocument", shown.dump());
                              };
                              window.show_message = [&connection](const std::string& text) {
                                  // Type 3 is the protocol's Info level.
                                  connection.notify("window/showMessage",
                                                    nlohmann::json{{"type", 3}, {"message", text}}.dump());
                              };
                              auto answer = editor::execute_editor_command(backend, *params, window);
                              if (!answer) return answer.take_error();
                              return answer->dump();
                          });
    using EditorRequest = Result<nlohmann::json, ResponseError> (*)(const backend::Backend&, const nlohmann::json&);
    // Both methods share one signature, so a single wrapper does the params check and the error
    // conversion. The function pointer is captured by value because the loop variables end with
    // each pass.
    for (const auto& [method, handle] : std::initializer_list<std::pair<const char*, EditorRequest>>{
             {"textDocument/codeAction", &editor::handle_code_action},
             {"textDocument/codeLens", &editor::handle_code_lens}}) {
        connection.on_request(method, rpc::Lane::workers,
                              [&backend, handle](const jsonrpc::Request& request, const auto&) -> Reply {
                                  const auto params = standard_params(request);
                                  if (!params) return missing_params();
                                  auto answer = handle(backend, *params);
                                  if (!answer) return answer.take_error();
                                  return answer->dump();
                              });
    }
    // Document state changes run in arrival order.
    using Handler = void (documents::DocumentHandlers::*)(const nlohmann::json&);
    // These four share the ordered lane because each depends on the state left by the one before:
    // a change that overtook its open, or an earlier change, would act on the wrong text.
    for (const auto& [method, handler] : std::initializer_list<std::pair<const char*, Handler>>{
             {"textDocument/didOpen", &documents::DocumentHandlers::did_open},
             {"textDocument/didChange", &documents::DocumentHandlers::did_change},
             {"textDocument/didSave", &documents::DocumentHandlers::did_save},
             {"textDocument/didClose", &documents::DocumentHandlers::did_close}}) {
        connection.on_notification(method, rpc::Lane::ordered,
                                   [&handlers, handler, method](const jsonrpc::Notification& notification) {
                                       // A notification has no reply to carry an error, so missing
                                       // params are logged and the message is dropped.
                                       if (notification.params.absent || notification.params.null) {
                                           logs::backend().warn("{}: missing params", method);
                                           return;
                                       }
                                       (handlers.*handler)(nlohmann::json::parse(notification.params.json));
                                   });
    }
}

void register_custom_methods(rpc::Connection& connection, backend::Backend& backend, const backend::Gateway& gateway,
                             const documents::Notify& notify, documents::DocumentHandlers& handlers) {
    // The request handlers below keep a reference to the list's element, not a copy, so
    // custom_methods() must give storage that outlives the connection.
    for (const protocol::CustomMethod& method : protocol::custom_methods()) {
        // The refresh method is registered as a notification on the blocking lane, and the
        // continue keeps it from also being registered as a request.
        if (method.name == protocol::kRefreshMethod) {
            connection.on_notification(
                std::string(method.name), rpc::Lane::blocking,
                [&backend, &handlers, notify](const jsonrpc::Notification& notification) {
                    // Refresh takes no params: a message that carries any, even an empty object,
                    // is ignored.
                    if (!notification.params.absent && !notification.params.null) return;
                    backend::refresh_workspace(backend, notify, [&handlers] { handlers.republish_open_documents(); });
                });
            continue;
        }
        // The cancel flag is passed on to the gateway, which lets long requests such as the
        // project semantic query stop early.
        connection.on_request(std::string(method.name), rpc::Lane::workers,
                              [&gateway, &method](const jsonrpc::Request& request,
                                                  const concurrency::CancelFlag& cancel) {
                                  return gateway.handle(method, request, cancel);
                              });
    }
}

}  // namespace

// Locals are destroyed in reverse order, so the document handlers go first, then the connection,
// the gateway, the backend and finally the writer. Moving a declaration changes which references
// stay valid during teardown.
int run_language_server(std::optional<std::string> pinned_root) {
    rpc::FrameWriter writer(rpc::take_protocol_output());
    backend::Backend backend(pinned_root ? std::optional<std::filesystem::path>(*pinned_root) : std::nullopt);
    backend::Gateway gateway(backend);
    health::plug_health(gateway);
    // Lives in this frame beside the gateway, so it lasts for the whole session. The query library
    // is filled in before the state is plugged.
    FindingsRequestState findings_state;
    findings_state.query_library = ast_query::installed_query_library();
    plug_findings_requests(gateway, findings_state);
    requests::plug_agent_requests(gateway, backend);
    gateway.plug("corvane/workspaces", [](const backend::RequestContext& context) {
        return backend::list_workspaces(context.backend, context.cancel);
    });
    rpc::Connection connection(writer);
    // Captures the connection by reference, so no copy of this callback may be called after the
    // connection is gone.
    const documents::Notify notify = [&connection](std::string_view method, std::string params) {
        connection.notify(method, params);
    };
    // After the connection: its diagnostics thread ends while the connection
    // still sends.
    documents::DocumentHandlers document_handlers(backend, notify);
    // The backend outlives the document handlers, so this callback may be called only while they
    // exist.
    backend.republish_open_documents = [&document_handlers] { document_handlers.republish_open_documents(); };
    register_lifecycle(connection, backend, notify);
    register_editor(connection, backend, document_handlers);
    register_custom_methods(connection, backend, gateway, notify, document_handlers);

    // Descriptor 0 is standard input.
    rpc::FrameReader reader(0);
    connection.serve(reader);
    // Runs again here because input can end without a shutdown request. After an orderly shutdown
    // this is the second stop, so stopping must allow repeats.
    watcher::stop_file_watcher(backend);
    // A scan still running gets a short grace, then the process ends anyway.
    if (!connection.finish(kScanGrace)) std::_Exit(0);
    // Reached when finish succeeds within the grace, and the locals are then destroyed normally.
    // The _Exit path skips destructors and exit handlers, but the status is 0 either way.
    return 0;
}

}  // namespace corv::lsp
