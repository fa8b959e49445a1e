// Routes parsed messages to handlers by method name and gives the reply to
// send, if any. No threads and no framing: the transport reads a message,
// calls `dispatch` and writes what comes back.
//
// Rules: a request gets exactly one reply; an unknown request is answered
// -32601 with the server's own message; a notification never gets a reply
// and an unknown one is dropped; a handler that throws is answered -32603
// (its exception reported to `on_failure`, not to the peer), so the next
// message is served as usual. Responses to this side's own requests go to
// the response handler, or are dropped without one. Handlers are registered
// before the first message; `dispatch` changes nothing and may run on any
// thread.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/error/result.h"
#include "common/jsonrpc/message.h"
#include "common/jsonrpc/response_error.h"

namespace corv::jsonrpc {

// A result as JSON text, or the error to answer.
using RequestHandler = std::function<Result<std::string, ResponseError>(const Request& request)>;
using NotificationHandler = std::function<void(const Notification& notification)>;
using ResponseHandler = std::function<void(const Response& response)>;

struct DispatcherOptions {
    // Longer message texts are refused (-32600).
    std::size_t max_message_size = 0;
    // The -32601 message for a method without handler.
    std::function<std::string(std::string_view method)> method_not_found_message;
    // Told of a handler that threw: the method and the exception's text.
    std::function<void(std::string_view method, std::string_view what)> on_failure;
};

class Dispatcher {
public:
    explicit Dispatcher(DispatcherOptions options);

    // A method has one handler: registering a second is a bug.
    void on_request(std::string method, RequestHandler handler);
    void on_notification(std::string method, NotificationHandler handler);
    void on_response(ResponseHandler handler);

    // The reply text for one message text, or none.
    std::optional<std::string> dispatch(std::string_view text) const;
    std::optional<std::string> dispatch(const Message& message) const;

private:
    std::optional<std::string> answer(const Request& request) const;
    void deliver(const Notification& notification) const;
    // Runs `body`; an exception it throws is reported, not passed on.
    template <class Body>
    void run_guarded(std::string_view method, Body&& body) const;

    DispatcherOptions options_;
    std::unordered_map<std::string, RequestHandler> requests_;
    std::unordered_map<std::string, NotificationHandler> notifications_;
    ResponseHandler responses_;
};

}  // namespace corv::jsonrpc
