/*
 * Turns one message text into at most one reply text. The text overload of `dispatch` parses and
 * hands a good message to the other overload, which picks `answer`, `deliver` or the response
 * handler by the variant's alternative. Handlers run inside `run_guarded`, so an exception of
 * theirs ends there. The handler maps are read without a lock, so registration has to be finished
 * before dispatching starts.
 */
#include "common/jsonrpc/dispatcher.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "common/jsonrpc/message_writer.h"

namespace corv::jsonrpc {

namespace {

constexpr std::string_view kInternalErrorMessage = "Internal error";

template <class Map, class Handler>
void register_handler(Map& handlers, std::string method, Handler handler) {
    // Copied first, because `method` is moved from in the `emplace` and the error text still needs
    // the name.
    const std::string name = method;
    if (!handlers.emplace(std::move(method), std::move(handler)).second) {
        throw std::logic_error("jsonrpc: a second handler for " + name);
    }
}

}  // namespace

template <class Body>
void Dispatcher::run_guarded(std::string_view method, Body&& body) const {
    // Holds its own copy of the text: the exception is gone once the catch block ends, and the
    // callback runs after that.
    std::string what;
    try {
        body();
        return;
    } catch (const std::exception& failure) {
        what = failure.what();
    } catch (...) {
        what = "unknown exception";
    }
    if (options_.on_failure) options_.on_failure(method, what);
}

Dispatcher::Dispatcher(DispatcherOptions options) : options_(std::move(options)) {}

void Dispatcher::on_request(std::string method, RequestHandler handler) {
    register_handler(requests_, std::move(method), std::move(handler));
}

void Dispatcher::on_notification(std::string method, NotificationHandler handler) {
    register_handler(notifications_, std::move(method), std::move(handler));
}

void Dispatcher::on_response(ResponseHandler handler) { responses_ = std::move(handler); }

std::optional<std::string> Dispatcher::dispatch(std::string_view text) const {
    Result<Message, InvalidMessage> message = parse_message(text, options_.max_message_size);
    // A refused text gets an error reply whatever it was meant to be, with the id only if one
    // could be read.
    if (!message) return write_error_response(message.error().id, message.error().error);
    return dispatch(*message);
}

std::optional<std::string> Dispatcher::dispatch(const Message& message) const {
    if (const auto* request = std::get_if<Request>(&message)) return answer(*request);
    if (const auto* notification = std::get_if<Notification>(&message)) {
        deliver(*notification);
        return std::nullopt;
    }
    // A response names no method, so a fixed label takes its place in a failure report.
    if (responses_) run_guarded("(response)", [&] { responses_(std::get<Response>(message)); });
    return std::nullopt;
}

std::optional<std::string> Dispatcher::answer(const Request& request) const {
    const auto handler = requests_.find(request.method);
    if (handler == requests_.end()) {
        std::string message =
            options_.method_not_found_message ? options_.method_not_found_message(request.method) : "Method not found";
        return write_error_response(request.id, ResponseError{kMethodNotFound, std::move(message), {}});
    }
    std::optional<std::string> reply;
    // The reply is written inside the guard too, so a throw from the handler or from the writing
    // leaves `reply` empty and ends in the internal error below.
    run_guarded(request.method, [&] {
        Result<std::string, ResponseError> result = handler->second(request);
        reply = result ? write_result_response(request.id, *result) : write_error_response(request.id, result.error());
    });
    if (reply) return reply;
    return write_error_response(request.id, ResponseError{kInternalError, std::string(kInternalErrorMessage), {}});
}

// A notification without a handler is not reported to `on_failure`.
void Dispatcher::deliver(const Notification& notification) const {
    const auto handler = notifications_.find(notification.method);
    if (handler != notifications_.end()) run_guarded(notification.method, [&] { handler->second(notification); });
}

}  // namespace corv::jsonrpc
