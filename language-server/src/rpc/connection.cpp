/*
 * One thread reads frames in `serve`, parses them and routes each message by method, either
 * running it in place or handing it to one of three task pools; answers go through the shared
 * writer from whichever thread finishes. `phase_` is touched only by the reading thread and needs
 * no lock, while `client_ready_` and the id counter are atomic because other threads may send.
 * `pending_`, under its mutex, links a request to a cancel that arrives later. Handlers must be
 * registered before `serve`, and `finish` is called after it.
 */
#include "language-server/src/rpc/connection.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "common/jsonrpc/message_writer.h"
#include "language-server/src/process/guarded.h"
#include "language-server/src/process/logging.h"

namespace corv::lsp::rpc {

namespace {

constexpr std::string_view kInitialize = "initialize";
constexpr std::string_view kShutdown = "shutdown";
constexpr std::string_view kExit = "exit";
constexpr std::string_view kCancelRequest = "$/cancelRequest";

// One spelling per id, whatever its text: 1 and 1.0 apart, "a" and "\u0061" together.
std::string id_key(std::string_view id_json) {
    // A plain number such as 7 already has the form `dump()` gives, so the parser is skipped. The
    // key has to equal the one `cancel` builds from its params, or the lookup in `pending_`
    // misses.
    if (!id_json.empty() && std::all_of(id_json.begin(), id_json.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::string(id_json);
    }
    try {
        return nlohmann::json::parse(id_json).dump();
    } catch (const nlohmann::json::exception&) {
        return std::string(id_json);
    }
}

}  // namespace

// A request between its arrival and its answer. It starts at most once;
// a cancel that comes first answers it and keeps it from starting.
struct Connection::Pending {
    enum State { queued, started, cancelled };
    // Both transitions leave `queued` by compare-exchange, so when a pool thread starts a request
    // just as the reader cancels it, exactly one of them succeeds and the request gets a single
    // answer.
    std::atomic<int> state{queued};
    // Raised only after the request has started; the handler receives it by const reference and
    // can poll it while it runs.
    concurrency::CancelFlag cancel;

    bool start() {
        int expected = queued;
        return state.compare_exchange_strong(expected, started);
    }
    bool cancel_before_start() {
        int expected = queued;
        return state.compare_exchange_strong(expected, cancelled);
    }
};

// The ordered lane is a pool of one thread: a second thread could let two document changes
// overtake each other.
Connection::Connection(FrameWriter& writer, ConnectionLimits limits)
    : writer_(writer), blocking_(8, 0), ordered_(1, 0), workers_(limits.workers, limits.queue) {}

Connection::~Connection() = default;

// `emplace` keeps the first handler when a method is registered twice.
void Connection::on_request(std::string method, Lane lane, RequestHandler handler) {
    requests_.emplace(std::move(method), RequestRoute{lane, std::move(handler)});
}

void Connection::on_notification(std::string method, Lane lane, NotificationHandler handler) {
    notifications_.emplace(std::move(method), NotificationRoute{lane, std::move(handler)});
}

void Connection::notify(std::string_view method, std::string_view params_json) {
    if (!client_ready_.load()) return;
    writer_.write(jsonrpc::write_notification(method, params_json));
}

void Connection::request_client(std::string_view method, std::string_view params_json) {
    if (!client_ready_.load()) return;
    // The quotes belong to the id, which is held as JSON text and not as a bare string.
    const std::string id = "\"corvane-" + std::to_string(next_client_request_++) + "\"";
    writer_.write(jsonrpc::write_request(jsonrpc::Id{jsonrpc::IdKind::string, id, ""}, method, params_json));
}

void Connection::answer_error(const std::optional<jsonrpc::Id>& id, std::int64_t code, std::string message) {
    writer_.write(jsonrpc::write_error_response(id, {code, std::move(message), std::nullopt}));
}

void Connection::serve(FrameReader& reader) {
    while (true) {
        Frame frame = reader.next();
        switch (frame.kind) {
            case Frame::Kind::end: return;
            // A broken frame yields no id to answer to, so the error carries none and reading goes
            // on.
            case Frame::Kind::bad_header: answer_error(std::nullopt, jsonrpc::kParseError, "Parse error"); continue;
            case Frame::Kind::too_large:
                answer_error(std::nullopt, jsonrpc::kInvalidRequest, "message too large");
                continue;
            case Frame::Kind::message: break;
        }
        auto message = jsonrpc::parse_message(frame.body, kMaxFrameBody);
        if (!message) {
            const jsonrpc::InvalidMessage& invalid = message.error();
            const bool parse_error = invalid.error.code == jsonrpc::kParseError;
            answer_error(invalid.id, invalid.error.code, parse_error ? "Parse error" : "Invalid request");
            continue;
        }
        if (!route(*message)) return;
    }
}

bool Connection::route(const jsonrpc::Message& message) {
    if (const auto* request = std::get_if<jsonrpc::Request>(&message)) {
        route_request(*request);
        return true;
    }
    if (const auto* notification = std::get_if<jsonrpc::Notification>(&message)) {
        if (notification->method == kExit) return false;
        route_notification(*notification);
    }
    // Answers to requests of our own: the server sends none that wait for one.
    return true;
}

void Connection::route_request(const jsonrpc::Request& request) {
    const bool initialize = request.method == kInitialize;
    if (phase_ == Phase::uninitialized && !initialize) {
        answer_error(request.id, jsonrpc::kServerNotInitialized, "Server not initialized");
        return;
    }
    // Checked before the lookup, so a known notification method sent with an id is an invalid
    // request and not an unknown method.
    if (phase_ == Phase::shut_down || (initialize && phase_ != Phase::uninitialized) ||
        notifications_.contains(request.method)) {
        answer_error(request.id, jsonrpc::kInvalidRequest, "Invalid request");
        return;
    }
    const auto found = requests_.find(request.method);
    if (found == requests_.end()) {
        answer_error(request.id, jsonrpc::kMethodNotFound, "Method not found");
        return;
    }
    // Set on the reader before the handler runs, so the next message already sees the shutdown
    // even if the handler is still queued on another lane.
    if (request.method == kShutdown) phase_ = Phase::shut_down;

    const RequestRoute& route = found->second;
    auto pending = std::make_shared<Pending>();
    const std::string key = id_key(request.id.json);
    if (route.lane == Lane::reader) {
        // Not entered in `pending_`, so no cancel can reach it and `start` cannot fail here.
        pending->start();
        run_request(route, request, pending);
        if (initialize) {
            // Only this branch leaves `uninitialized`, so `initialize` has to be registered on the
            // reader lane. The flag is set after `run_request` has written the answer; set
            // earlier, a notification from another thread could go out ahead of it.
            phase_ = Phase::initialized;
            client_ready_.store(true);
        }
        return;
    }
    {
        std::lock_guard lock(pending_mutex_);
        // Entered before the submit: a fast worker could otherwise finish and call `forget` first,
        // leaving an entry that nothing removes.
        pending_[key] = pending;
    }
    // The request is copied because the parsed message dies when `serve` reads on. The route is
    // held by reference, which stays valid as map elements do not move.
    auto task = [this, &route, request, pending, key] {
        if (!pending->start()) return;
        run_request(route, request, pending);
        forget(key);
    };
    concurrency::TaskPool& pool = route.lane == Lane::blocking ? blocking_
                                  : route.lane == Lane::ordered ? ordered_
                                                                : workers_;
    if (!pool.try_submit(std::move(task))) {
        forget(key);
        answer_error(request.id, jsonrpc::kRequestFailed, "server busy");
    }
}

void Connection::run_request(const RequestRoute& route, const jsonrpc::Request& request,
                             const std::shared_ptr<Pending>& pending) {
    std::optional<std::string> reply;
    const auto failure = process::run_guarded([&] {
        auto result = route.handler(request, pending->cancel);
        reply = result ? jsonrpc::write_result_response(request.id, *result)
                       : jsonrpc::write_error_response(request.id, result.error());
    });
    // If the handler threw, `reply` may still be empty; the failure text fills it, so there is a
    // reply to write on either path.
    if (failure) reply = jsonrpc::write_error_response(request.id, {jsonrpc::kInternalError, *failure, std::nullopt});
    writer_.write(*reply);
}

void Connection::route_notification(const jsonrpc::Notification& notification) {
    // Only the time before `initialize` is closed to notifications; they are still delivered after
    // `shutdown`.
    if (phase_ == Phase::uninitialized) return;
    if (notification.method == kCancelRequest) {
        cancel(notification);
        return;
    }
    const auto found = notifications_.find(notification.method);
    if (found == notifications_.end()) return;
    const NotificationRoute& route = found->second;
    // A failure is discarded here, since a notification has no answer to carry it.
    auto task = [&route, notification] { (void)process::run_guarded([&] { route.handler(notification); }); };
    switch (route.lane) {
        case Lane::reader: task(); return;
        case Lane::ordered: ordered_.try_submit(std::move(task)); return;
        case Lane::blocking: blocking_.try_submit(std::move(task)); return;
        case Lane::workers:
            if (!workers_.try_submit(std::move(task))) {
                logs::core().warn("dropping notification {}: server busy", notification.method);
            }
            return;
    }
}

void Connection::run_blocking(std::function<void()> task) {
    blocking_.try_submit([task = std::move(task)] { (void)process::run_guarded(task); });
}

void Connection::cancel(const jsonrpc::Notification& notification) {
    std::string key;
    try {
        const auto params = nlohmann::json::parse(notification.params.json);
        if (!params.is_object() || !params.contains("id")) return;
        key = params["id"].dump();
    } catch (const nlohmann::json::exception&) {
        return;
    }
    std::shared_ptr<Pending> pending;
    {
        std::lock_guard lock(pending_mutex_);
        const auto found = pending_.find(key);
        if (found == pending_.end()) return;
        // The shared pointer is copied under the lock, so the entry outlives a `forget` by the
        // thread that finishes the request.
        pending = found->second;
    }
    // Winning here means the handler will not run, so the cancel has to write the answer itself.
    // The key doubles as the id's JSON text, and a leading quote tells a string id from a number.
    if (pending->cancel_before_start()) {
        forget(key);
        writer_.write(jsonrpc::write_error_response(
            jsonrpc::Id{key.front() == '"' ? jsonrpc::IdKind::string : jsonrpc::IdKind::number, key, ""},
            {jsonrpc::kRequestCancelled, "Request cancelled", std::nullopt}));
        return;
    }
    // The request is already running: the flag only asks it to stop, and `run_request` still
    // writes its answer.
    pending->cancel.raise();
}

void Connection::forget(const std::string& key) {
    std::lock_guard lock(pending_mutex_);
    pending_.erase(key);
}

bool Connection::finish(std::chrono::milliseconds grace) {
    // Requests are short: the workers end what they run and what is queued.
    workers_.wait_idle(std::chrono::steady_clock::time_point::max());
    ordered_.wait_idle(std::chrono::steady_clock::time_point::max());
    // The deadline is computed after the other two pools are idle, so the time they took does not
    // use up `grace`.
    return blocking_.wait_idle(std::chrono::steady_clock::now() + grace);
}

}  // namespace corv::lsp::rpc
