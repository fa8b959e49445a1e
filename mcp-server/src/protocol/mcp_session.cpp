/*
 * Classifies each incoming text and answers it, at once on the calling thread or, for a tool call,
 * from a job on the worker pool. Checks run in a fixed order: message kind, ping and initialize,
 * the initialize gate, the listing, then the call's parameters and the in-flight limit. State is
 * held by shared_ptr and copied into the posted job, so a call can outlive its session; close()
 * merely makes such a call drop its answer. The in-flight count goes up before posting and down
 * after the reply, which wait_for_calls relies on.
 */
#include "mcp-server/src/protocol/mcp_session.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

#include "common/jsonrpc/response_error.h"
#include "mcp-server/src/catalogue/server_identity.h"
#include "mcp-server/src/catalogue/tool_catalogue.h"
#include "mcp-server/src/entry/panic_report.h"
#include "mcp-server/src/protocol/incoming_message.h"
#include "mcp-server/src/protocol/outgoing_message.h"
#include "mcp-server/src/protocol/worker_pool.h"
#include "mcp-server/src/server/corvane_server.h"

namespace corv::mcp {

struct McpSession::State {
    CorvaneServer server;
    std::atomic<bool> initialized{false};
    std::atomic<bool> closed{false};
    std::mutex peer_mutex;
    // Null means no initialize has been seen yet, so handle() stores an empty object when the
    // client sent no parameters.
    nlohmann::json peer;  // the client's first initialize parameters
    std::mutex calls_mutex;
    std::condition_variable calls_done;
    int calls_in_flight = 0;
};

namespace {

nlohmann::json call_result(const ToolAnswer& answer) {
    return {{"content", nlohmann::json::array({{{"type", "text"}, {"text", answer.text}}})},
            {"isError", answer.is_error}};
}

// Runs a tool call on a worker; an exception escaping the body is reported
// and answered as an internal error, and serving goes on.
std::string run_tool_call(CorvaneServer& server, const Tool& tool, const IncomingMessage& message) {
    try {
        // Absent arguments reach the tool as nullopt, distinct from an empty object; the view
        // points into the message, which the posted job keeps alive.
        ToolOutcome outcome = tool.call(server, message.arguments_text ? std::optional<std::string_view>(
                                                                             *message.arguments_text)
                                                                       : std::nullopt);
        // Undecodable arguments become a JSON-RPC error, whereas a failure the tool itself reports
        // is still a result, marked by isError.
        if (auto* failure = std::get_if<DecodeFailure>(&outcome)) {
            return error_message(message.id, jsonrpc::kInvalidParams,
                                 "failed to deserialize parameters: " + failure->message);
        }
        return result_message(*message.id, call_result(std::get<ToolAnswer>(outcome)));
    } catch (const std::exception& error) {
        report_panic(error.what());
    } catch (...) {
        report_panic("Unknown panic");
    }
    return error_message(message.id, jsonrpc::kInternalError, "Internal error");
}

}  // namespace

McpSession::McpSession(WorkerPool& pool) : state_(std::make_shared<State>()), pool_(pool) {}

McpSession::~McpSession() { close(); }

std::string McpSession::oversized_line_answer() {
    return error_message(std::nullopt, jsonrpc::kParseError, "Parse error");
}

bool McpSession::initialized() const { return state_->initialized; }

bool McpSession::wait_for_calls(std::chrono::milliseconds limit) {
    std::unique_lock lock(state_->calls_mutex);
    return state_->calls_done.wait_for(lock, limit, [&] { return state_->calls_in_flight == 0; });
}

void McpSession::close() { state_->closed = true; }

bool McpSession::handle(std::string_view text, Reply reply) {
    IncomingMessage message = classify_message(text);
    switch (message.kind) {
        case MessageKind::unparsable:
            reply(error_message(message.id, jsonrpc::kParseError, "Parse error"));
            return true;
        case MessageKind::invalid:
            reply(error_message(message.id, jsonrpc::kInvalidRequest, "Invalid Request"));
            return true;
        case MessageKind::notification:
        case MessageKind::response: return false;
        case MessageKind::request: break;
    }

    if (message.method == "ping") {
        reply(result_message(*message.id, nlohmann::json::object()));
        return true;
    }
    if (message.method == "initialize") {
        {
            std::lock_guard lock(state_->peer_mutex);
            // The first client parameters win: a repeated initialize is answered again but leaves
            // peer as it was.
            if (state_->peer.is_null()) state_->peer = message.params.is_null() ? nlohmann::json::object() : message.params;
        }
        state_->initialized = true;
        reply(result_message(*message.id, initialize_result()));
        return true;
    }
    // Ping and initialize are handled above, so they work before this gate opens.
    if (!state_->initialized) {
        reply(error_message(message.id, jsonrpc::kInvalidRequest, "initialize must be the first request"));
        return true;
    }
    if (message.method == "tools/list") {
        reply(result_message(*message.id, tools_list_result()));
        return true;
    }
    if (message.method != "tools/call") {
        reply(error_message(message.id, jsonrpc::kMethodNotFound, message.method));
        return true;
    }

    const auto name = message.params.is_object() ? message.params.find("name") : message.params.end();
    if (!message.params.is_object() || name == message.params.end() || !name->is_string()) {
        reply(error_message(message.id, jsonrpc::kInvalidParams, "Invalid params: missing field `name`"));
        return true;
    }
    const Tool* tool = find_tool(name->get_ref<const std::string&>());
    // An unknown tool with a task marker skips this branch and gets the tool-not-found answer.
    if (tool && message.params.contains("task")) {
        reply(error_message(message.id, jsonrpc::kInvalidParams, "Tool does not support task-based invocation"));
        return true;
    }
    if (!tool) {
        reply(error_message(message.id, jsonrpc::kInvalidParams, "tool not found"));
        return true;
    }
    {
        std::lock_guard lock(state_->calls_mutex);
        // Testing and incrementing under one lock keeps two callers from both taking the last
        // slot: with 63 in flight, one makes it 64 and the next is refused.
        if (state_->calls_in_flight >= max_calls_in_flight) {
            reply(error_message(message.id, server_busy_code, "server busy: 64 calls in flight"));
            return true;
        }
        ++state_->calls_in_flight;
    }
    // The closure goes into a copyable std::function, so shared ownership spares copying the JSON;
    // message is moved from and must not be read below.
    auto call = std::make_shared<IncomingMessage>(std::move(message));
    pool_.post([state = state_, tool, call, reply = std::move(reply)] {
        const std::string answer = run_tool_call(state->server, *tool, *call);
        if (!state->closed) reply(answer);
        // The count drops after the reply, so once wait_for_calls returns true the answers not
        // dropped by close() have been handed over.
        std::lock_guard lock(state->calls_mutex);
        --state->calls_in_flight;
        state->calls_done.notify_all();
    });
    return true;
}

}  // namespace corv::mcp
