/*
 * Serves MCP over HTTP on Boost.Asio: serve_http binds a listener, then two threads run one
 * io_context until a signal starts the shutdown. Each accepted socket becomes a Connection
 * coroutine on its own strand, which reads requests in turn, routes and checks them, and answers.
 * Work done elsewhere reports back through a PendingAnswer, whose timer is both keep-alive clock
 * and wake-up. The handlers' bool says whether the connection may serve another request. Server
 * holds the shared state; its stopping flag is set before sessions are closed, so that woken waits
 * see it.
 */
#include "mcp-server/src/transport/http_transport.h"

// g++ 12 pairs Boost 1.74's coroutine frame operator delete with the global
// operator new it cannot see through the frame's recycling allocator, and
// warns at every coroutine's end; the pair is matched (both go through
// asio's thread_info_base).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include "mcp-server/src/entry/logging.h"
#include "mcp-server/src/entry/panic_report.h"
#include "mcp-server/src/protocol/incoming_message.h"
#include "mcp-server/src/protocol/protocol_output.h"
#include "mcp-server/src/protocol/worker_pool.h"
#include "mcp-server/src/route/context_pack_route.h"
#include "mcp-server/src/transport/connection_table.h"
#include "mcp-server/src/transport/http_sessions.h"
#include "mcp-server/src/transport/request_guard.h"

namespace corv::mcp {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// Past this limit, or the body's below, the parser reports an error that run() turns into a 431 or
// 413 reply, after which the connection ends.
constexpr std::size_t header_limit = 16 * 1024;
constexpr std::size_t body_limit = 4 * 1024 * 1024;
// The head and body timeouts each cover a whole stage, not one read: they are set once before it,
// so a head must be complete within 10 s however its bytes trickle in.
constexpr auto head_timeout = 10s;
constexpr auto body_timeout = 30s;
constexpr auto idle_timeout = 60s;
// Also the longest a POST waits for its answer before the reply changes from one complete response
// to a chunked stream.
constexpr auto keep_alive_interval = 15s;
constexpr auto drain_limit = 10s;
// How long accepting pauses when descriptors run out or the cap is reached.
constexpr auto accept_pause = 100ms;
constexpr std::string_view text_plain = "text/plain; charset=utf-8";
// A line that starts with a colon is a comment in the event stream format, which clients skip.
// Sending it also brings a vanished peer to light, as a failed write.
constexpr std::string_view keep_alive_comment = ": keep-alive\n\n";
// Sets the client's reconnect delay to 3000 ms. POST answers carry the same field in front of
// their data.
constexpr std::string_view retry_hint = "retry: 3000\n\n";
// Counts the thread that calls serve_http, so only one more is started.
constexpr std::size_t io_threads = 2;

using Request = http::request<http::string_body>;

// Shared by all connections and used from both io threads, hence the atomics. It lives on the
// stack of serve_http, which joins the threads before it returns, so running coroutines may hold
// plain references to it.
struct Server {
    explicit Server(WorkerPool& workers) : pool(workers), sessions(workers) {}
    asio::io_context io;
    WorkerPool& pool;
    HttpSessionTable sessions;
    ConnectionTable connections;
    std::vector<tcp::acceptor> acceptors;
    std::atomic<bool> stopping{false};
    std::atomic<int> open_requests{0};
};

// Counts a request being answered, for the drain at shutdown.
struct OpenRequest {
    // Bound to a scope, the count falls again on every co_return and also when a handler throws.
    explicit OpenRequest(Server& server) : server_(server) { ++server_.open_requests; }
    ~OpenRequest() { --server_.open_requests; }
    Server& server_;
};

std::string endpoint_text(const tcp::endpoint& endpoint) {
    const auto address = endpoint.address();
    const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return host + ":" + std::to_string(endpoint.port());
}

std::string system_message(const boost::system::error_code& error) {
    // Only this category's values are errno numbers. A resolver failure such as an unknown host
    // has another category, so its number must not be read as an errno.
    if (error.category() == boost::system::system_category()) return render_display(Error::from_errno(error.value()));
    return error.message();
}

// The view points into the request and is valid only as long as that lives. An absent header gives
// nullopt, a present but empty one an empty view; of several with the same name, the first is
// taken.
std::optional<std::string_view> header_of(const Request& request, http::field field) {
    const auto found = request.find(field);
    if (found == request.end()) return std::nullopt;
    return std::string_view(found->value().data(), found->value().size());
}

std::optional<std::string_view> header_of(const Request& request, std::string_view name) {
    const auto found = request.find(beast::string_view(name.data(), name.size()));
    if (found == request.end()) return std::nullopt;
    return std::string_view(found->value().data(), found->value().size());
}

// The path and query of the request target, and the authority of an
// absolute-form target.
struct Target {
    std::string_view path;
    std::string_view query;
    std::optional<std::string_view> authority;
};

Target split_target(std::string_view target) {
    Target split;
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (target.starts_with(scheme)) {
            target.remove_prefix(scheme.size());
            const std::size_t slash = target.find_first_of("/?");
            split.authority = target.substr(0, slash);
            target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
            break;
        }
    }
    const std::size_t question = target.find('?');
    split.path = target.substr(0, question);
    if (question != std::string_view::npos) split.query = target.substr(question + 1);
    return split;
}

bool accepts(const Request& request, std::string_view media_type) {
    const auto accept = header_of(request, http::field::accept);
    return accept && (accept->find(media_type) != std::string_view::npos || accept->find("*/*") != std::string_view::npos);
}

// One answer waited for while a worker computes it; the connection's strand
// is woken when it comes or when the session closes.
struct PendingAnswer : std::enable_shared_from_this<PendingAnswer> {
    explicit PendingAnswer(asio::any_io_executor executor) : timer(executor) {}
    asio::steady_timer timer;
    // Guards the text, which is set on the thread that computes the answer and read on the
    // connection's strand.
    std::mutex mutex;
    // Empty until the answer is there. The context pack route stores an empty string as a mere
    // done mark, so test for presence, not for content.
    std::optional<std::string> text;
    bool abandoned = false;

    void wake() {
        // Timers are not thread-safe and the caller may be on any thread, so the cancel is posted
        // to the timer's strand. The captured pointer keeps the timer alive until then, which is
        // why this object must be owned by a shared_ptr. With no wait under way the cancel does
        // nothing.
        asio::post(timer.get_executor(), [self = shared_from_this()] { self->timer.cancel(); });
    }
};

// Returns a copy made under the lock, so the caller can use the text after the lock is gone.
std::optional<std::string> answered_text(PendingAnswer& pending) {
    std::lock_guard lock(pending.mutex);
    return pending.text;
}

// The coroutines run on the socket's strand, so the members need no lock although two threads
// serve the io_context. Code on other threads must post to that strand, as the closer registered
// in run() does.
class Connection {
public:
    Connection(Server& server, tcp::socket socket) : server_(server), stream_(std::move(socket)) {}

    // `self` keeps the connection alive for as long as the coroutine runs.
    asio::awaitable<void> run(std::shared_ptr<Connection> self);

private:
    asio::awaitable<bool> answer(Request& request);
    asio::awaitable<bool> answer_mcp(Request& request);
    asio::awaitable<bool> answer_post(Request& request);
    asio::awaitable<bool> answer_get(Request& request);
    asio::awaitable<bool> answer_context_pack_route(const Request& request, std::string_view query);

    // Built outside the coroutines: a string literal inside a co_await
    // expression trips g++ 12.
    http::response<http::string_body> make_response(const Request& request, unsigned status,
                                                     std::string_view content_type, std::string body,
                                                     const std::vector<std::pair<std::string, std::string>>& extra = {});
    asio::awaitable<bool> write(http::response<http::string_body> response);
    asio::awaitable<bool> start_event_stream(const Request& request, const std::string& session_id);
    asio::awaitable<bool> send_chunk(std::string_view data);
    // Closes the socket; runs on the connection's strand.
    void close_socket();
    asio::awaitable<bool> end_event_stream(const Request& request);
    // Waits for `pending`, a keep-alive comment on the stream every 15 s.
    asio::awaitable<std::optional<std::string>> wait_with_keep_alives(const std::shared_ptr<PendingAnswer>& pending,
                                                                      HttpSession* session);

    Server& server_;
    beast::tcp_stream stream_;
    // Kept across requests: bytes read past the end of one request are the start of the next.
    beast::flat_buffer buffer_;
    // Set at the start of run(), before the first use of the handle there.
    std::optional<ConnectionTable::Handle> slot_;
};

// Makes a pending read or write complete with an error, which leads run() out of its loop. Errors
// are ignored because the peer may already have closed its side.
void Connection::close_socket() {
    boost::system::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
}

http::response<http::string_body> Connection::make_response(
    const Request& request, unsigned status, std::string_view content_type, std::string body,
    const std::vector<std::pair<std::string, std::string>>& extra) {
    http::response<http::string_body> response{static_cast<http::status>(status), request.version()};
    // An empty content type leaves the header out, as for the 202 and the replies without a body.
    if (!content_type.empty()) response.set(http::field::content_type, std::string(content_type));
    for (const auto& [name, value] : extra) response.set(name, value);
    response.body() = std::move(body);
    // During shutdown the response tells the client that the connection will close, and write()
    // then returns false for it.
    response.keep_alive(request.keep_alive() && !server_.stopping);
    // Sets Content-Length from the body, so it has to come after the body is in place.
    response.prepare_payload();
    return response;
}

// Takes the response by value so that it lives in the coroutine frame until the asynchronous write
// is done. True means that the write succeeded and the connection may be reused.
asio::awaitable<bool> Connection::write(http::response<http::string_body> response) {
    boost::system::error_code error;
    co_await http::async_write(stream_, response, asio::redirect_error(asio::use_awaitable, error));
    co_return !error && response.keep_alive();
}

// Sends the head alone. The body follows in pieces through send_chunk() and is complete only after
// end_event_stream(), so a caller that wants to reuse the connection must end the stream.
asio::awaitable<bool> Connection::start_event_stream(const Request& request, const std::string& session_id) {
    http::response<http::empty_body> response{http::status::ok, request.version()};
    response.set(http::field::content_type, "text/event-stream");
    response.set(http::field::cache_control, "no-cache");
    // The id goes out only with the answer that created the session; callers pass an empty string
    // otherwise.
    if (!session_id.empty()) response.set("Mcp-Session-Id", session_id);
    response.chunked(true);
    response.keep_alive(request.keep_alive());
    http::response_serializer<http::empty_body> serializer{response};
    boost::system::error_code error;
    co_await http::async_write_header(stream_, serializer, asio::redirect_error(asio::use_awaitable, error));
    co_return !error;
}

// Frames the data as one HTTP chunk. The data must not be empty, since a chunk of size zero marks
// the end of the body, and it must stay alive until the write is done because only a view of it is
// held.
asio::awaitable<bool> Connection::send_chunk(std::string_view data) {
    boost::system::error_code error;
    co_await asio::async_write(stream_, http::make_chunk(asio::buffer(data.data(), data.size())),
                               asio::redirect_error(asio::use_awaitable, error));
    co_return !error;
}

// The last chunk tells the client where the body ends; without it the next response on this
// connection could not be told apart from the stream.
asio::awaitable<bool> Connection::end_event_stream(const Request& request) {
    boost::system::error_code error;
    co_await asio::async_write(stream_, http::make_chunk_last(), asio::redirect_error(asio::use_awaitable, error));
    co_return !error && request.keep_alive() && !server_.stopping;
}

asio::awaitable<std::optional<std::string>> Connection::wait_with_keep_alives(
    const std::shared_ptr<PendingAnswer>& pending, HttpSession* session) {
    while (true) {
        {
            // The state is checked again on each round, so a wake that arrives while a keep-alive
            // is being written, when no wait is there to cancel, is still noticed. The lock is
            // released before the coroutine suspends.
            std::lock_guard lock(pending->mutex);
            if (pending->text) co_return pending->text;
            // Tested after the text, so an answer that is already there is still delivered when
            // the session closes or the server stops.
            if (pending->abandoned || (session && session->closed()) || server_.stopping) co_return std::nullopt;
        }
        pending->timer.expires_after(keep_alive_interval);
        boost::system::error_code error;
        co_await pending->timer.async_wait(asio::redirect_error(asio::use_awaitable, error));
        // No error means that the full 15 s passed, so a comment is due. A wake cancels the timer,
        // which shows as an error, and the loop goes straight back to the check. A failed write
        // means the client is gone and ends the wait.
        if (!error && !co_await send_chunk(keep_alive_comment)) co_return std::nullopt;
    }
}

asio::awaitable<bool> Connection::answer_post(Request& request) {
    if (!accepts(request, "application/json") || !accepts(request, "text/event-stream")) {
        {
            auto response = make_response(request, 406, text_plain,
                                "Not Acceptable: Client must accept both application/json and text/event-stream");
            co_return co_await write(std::move(response));
        }
    }
    const auto content_type = header_of(request, http::field::content_type);
    // Only the start is compared, so parameters may follow, as in "application/json;
    // charset=utf-8".
    if (!content_type || !content_type->starts_with("application/json")) {
        {
            auto response = make_response(request, 415, text_plain,
                                "Unsupported Media Type: Content-Type must be application/json");
            co_return co_await write(std::move(response));
        }
    }
    const std::string& body = request.body();
    std::shared_ptr<HttpSession> session;
    std::string new_session_id;
    if (const auto id = header_of(request, "Mcp-Session-Id")) {
        // A hit also restarts the session's idle countdown. The shared pointer keeps the session
        // object alive through the waits below even if it is closed and dropped from the table
        // meanwhile.
        session = server_.sessions.find(*id);
        if (!session) {
            auto response = make_response(request, 404, text_plain, "Not Found: Session not found");
            co_return co_await write(std::move(response));
        }
    } else {
        const IncomingMessage message = classify_message(body);
        // Without a session id only an initialize request is let in, because it is the one that
        // creates the session. A notification named initialize is refused too, since its kind is
        // not a request.
        if (message.kind != MessageKind::request || message.method != "initialize") {
            {
                auto response = make_response(request, 400, text_plain, "Bad Request: Session ID is required");
                co_return co_await write(std::move(response));
            }
        }
        session = server_.sessions.open();
        // Stays empty for an existing session, which is how the replies below know whether to send
        // the id.
        new_session_id = session->id();
    }

    auto pending = std::make_shared<PendingAnswer>(co_await asio::this_coro::executor);
    // The callback owns a share of the pending answer, so an answer that comes after this
    // coroutine has given up still has a valid place to go. The text is stored before the wake, so
    // the woken coroutine finds it.
    const bool answered = session->mcp().handle(body, [pending](const std::string& line) {
        {
            std::lock_guard lock(pending->mutex);
            pending->text = line;
        }
        pending->wake();
    });
    // No answer will come for this message, so the request is acknowledged at once with an empty
    // 202.
    if (!answered) {
        auto response = make_response(request, 202, "", "");
        co_return co_await write(std::move(response));
    }
    // If the session was closed since it was looked up, the callback runs right here and the
    // checks below see the closed state.
    session->on_close([pending] { pending->wake(); });

    // Most answers come within the keep-alive interval: they go out as one
    // response, head and event in one write (a stream head, a chunk and a
    // last chunk would each wait for the peer's delayed acknowledgement).
    // The check and the wait have no suspension between them, and a wake is
    // posted to this strand: it cannot be missed.
    if (!answered_text(*pending) && !session->closed() && !server_.stopping) {
        pending->timer.expires_after(keep_alive_interval);
        boost::system::error_code ignored;
        // The wait ends by an answer, by the end of the session or by 15 s passing. The error code
        // does not tell the first two apart, so the state is read again afterwards.
        co_await pending->timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }
    // Even if the session closed in the meantime, an answer that is present is sent.
    if (std::optional<std::string> ready = answered_text(*pending)) {
        std::vector<std::pair<std::string, std::string>> headers{{"Cache-Control", "no-cache"}};
        if (!new_session_id.empty()) headers.emplace_back("Mcp-Session-Id", new_session_id);
        // The text has to be a single line: in the event stream format a line break would end the
        // data field, and the blank line at the end is what completes the event.
        auto response = make_response(request, 200, "text/event-stream", "retry: 3000\ndata: " + *ready + "\n\n",
                                      headers);
        co_return co_await write(std::move(response));
    }

    // Reached after 15 s without an answer, or when the session or server ended first. In the
    // latter case the wait below returns at once and the client gets a stream without an event.
    if (!co_await start_event_stream(request, new_session_id)) co_return false;
    const auto line = co_await wait_with_keep_alives(pending, session.get());
    if (line) {
        // Held in a named variable because send_chunk() keeps only a view of it while the write is
        // suspended.
        const std::string event = "retry: 3000\ndata: " + *line + "\n\n";
        if (!co_await send_chunk(event)) co_return false;
    }
    co_return co_await end_event_stream(request);
}

asio::awaitable<bool> Connection::answer_get(Request& request) {
    if (!accepts(request, "text/event-stream")) {
        {
            auto response = make_response(request, 406, text_plain, "Not Acceptable: Client must accept text/event-stream");
            co_return co_await write(std::move(response));
        }
    }
    const auto id = header_of(request, "Mcp-Session-Id");
    if (!id) {
        auto response = make_response(request, 400, text_plain, "Bad Request: Session ID is required");
        co_return co_await write(std::move(response));
    }
    auto session = server_.sessions.find(*id);
    if (!session) {
        auto response = make_response(request, 404, text_plain, "Not Found: Session not found");
        co_return co_await write(std::move(response));
    }
    // The standalone stream: this server sends nothing unasked, so it only
    // carries keep-alives until the session or the server ends.
    auto pending = std::make_shared<PendingAnswer>(co_await asio::this_coro::executor);
    // Nothing ever sets this pending answer's text, so the wait below ends only by session close,
    // shutdown or a failed keep-alive. This callback makes the first of these take effect at once,
    // not at the next 15 s tick.
    session->on_close([pending] { pending->wake(); });
    const std::string no_new_session;
    if (!co_await start_event_stream(request, no_new_session)) co_return false;
    if (!co_await send_chunk(retry_hint)) co_return false;
    co_await wait_with_keep_alives(pending, session.get());
    co_return co_await end_event_stream(request);
}

asio::awaitable<bool> Connection::answer_mcp(Request& request) {
    switch (request.method()) {
        case http::verb::post: co_return co_await answer_post(request);
        case http::verb::get: co_return co_await answer_get(request);
        case http::verb::delete_: {
            const auto id = header_of(request, "Mcp-Session-Id");
            if (!id) {
                auto response = make_response(request, 400, text_plain, "Bad Request: Session ID is required");
                co_return co_await write(std::move(response));
            }
            // The session leaves the table before it is closed, so a second DELETE with the same
            // id gets the 404.
            if (!server_.sessions.close(*id)) {
                auto response = make_response(request, 404, text_plain, "Not Found: Session not found");
                co_return co_await write(std::move(response));
            }
            {
                auto response = make_response(request, 200, "", "");
                co_return co_await write(std::move(response));
            }
        }
        default:
            {
                auto response = make_response(request, 405, text_plain, "Method Not Allowed", {{"Allow", "GET, POST, DELETE"}});
                co_return co_await write(std::move(response));
            }
    }
}

asio::awaitable<bool> Connection::answer_context_pack_route(const Request& request, std::string_view query) {
    auto pending = std::make_shared<PendingAnswer>(co_await asio::this_coro::executor);
    auto answer = std::make_shared<RouteAnswer>();
    // The worker gets its own copy of the query and a share of both result objects, since it may
    // still be running when this coroutine is destroyed at the end of the drain.
    server_.pool.post([pending, answer, query = std::string(query)] {
        try {
            *answer = answer_context_pack(query);
        } catch (const std::exception& error) {
            // An exception is turned into a 500 here; if it left the job, no wake would follow and
            // the request would wait on.
            report_panic(error.what());
            *answer = RouteAnswer{500, std::string(text_plain), "Internal error"};
        }
        {
            std::lock_guard lock(pending->mutex);
            // The mark is set under the mutex after the answer has been written. The coroutine
            // reads the answer only once it has seen the mark under the same mutex, so it needs no
            // lock for the answer itself.
            pending->text = "";
        }
        pending->wake();
    });
    while (true) {
        {
            std::lock_guard lock(pending->mutex);
            if (pending->text) break;
        }
        // Nothing is sent while waiting, because the status is not known before the answer. The
        // interval only limits how long one wait lasts; a wake cuts it short.
        pending->timer.expires_after(keep_alive_interval);
        boost::system::error_code error;
        co_await pending->timer.async_wait(asio::redirect_error(asio::use_awaitable, error));
    }
    {
        auto response = make_response(request, answer->status, answer->content_type, std::move(answer->body));
        co_return co_await write(std::move(response));
    }
}

asio::awaitable<bool> Connection::answer(Request& request) {
    // Lives in the coroutine frame through every wait below, so a shutdown counts long streams as
    // open, but not connections that sit between requests.
    const OpenRequest counted(server_);
    const Target target = split_target(std::string_view(request.target().data(), request.target().size()));
    // "/mcp" and "/mcp/x" match; "/mcpx" does not.
    const bool mcp = target.path == "/mcp" || target.path.starts_with("/mcp/");
    const bool context_pack = target.path == "/context_pack";
    if (!mcp && !context_pack) {
        auto response = make_response(request, 404, "", "");
        co_return co_await write(std::move(response));
    }
    if (context_pack && request.method() != http::verb::get) {
        {
            auto response = make_response(request, 405, "", "", {{"Allow", "GET"}});
            co_return co_await write(std::move(response));
        }
    }
    // One Host, and a target in origin form: a proxy's absolute form or a
    // second Host could name one host to the guard and another to a peer.
    if (request.count(http::field::host) > 1) {
        http_log().warn("rejected request with duplicate Host header");
        auto response = make_response(request, 400, text_plain, "Bad Request: duplicate Host header");
        co_return co_await write(std::move(response));
    }
    if (target.authority) {
        http_log().warn("rejected request with absolute-form request target");
        auto response = make_response(request, 400, text_plain, "Bad Request: absolute-form request target");
        co_return co_await write(std::move(response));
    }
    std::optional<Refusal> refusal = check_host(header_of(request, http::field::host));
    // Only logs; the refusal itself is sent by the common reply below.
    if (refusal && refusal->status == 403) {
        http_log().warn("rejected request with disallowed Host header (possible DNS rebinding attempt)");
    }
    // Each check runs only if the ones before it passed, so the first refusal decides the reply.
    // The protocol version concerns MCP alone and is not asked of the context pack route.
    if (!refusal) refusal = check_origin(header_of(request, http::field::origin));
    if (!refusal) refusal = check_fetch_site(header_of(request, "Sec-Fetch-Site"));
    if (!refusal && mcp) refusal = check_protocol_version(header_of(request, "MCP-Protocol-Version"));
    if (refusal) {
        auto response = make_response(request, refusal->status, text_plain, refusal->body);
        co_return co_await write(std::move(response));
    }
    if (context_pack) co_return co_await answer_context_pack_route(request, target.query);
    co_return co_await answer_mcp(request);
}

asio::awaitable<void> Connection::run(std::shared_ptr<Connection> self) {
    // The table's callback holds a weak pointer, so being listed there does not keep a finished
    // connection alive. The close is posted because the callback may run on another thread, and
    // the socket belongs to this strand.
    const std::weak_ptr<Connection> weak = self;
    slot_ = server_.connections.add([weak] {
        if (auto connection = weak.lock()) {
            asio::post(connection->stream_.get_executor(), [connection] { connection->close_socket(); });
        }
    });
    while (!server_.stopping) {
        boost::system::error_code error;
        // With bytes left over from the previous read the next request has already begun, so the
        // idle wait is skipped. Otherwise the connection counts as idle until the first bytes
        // arrive, and may be closed to make room for another.
        if (buffer_.size() == 0) {
            stream_.expires_after(idle_timeout);
            server_.connections.set_idle(*slot_, true);
            const std::size_t n = co_await stream_.async_read_some(buffer_.prepare(4096),
                                                                   asio::redirect_error(asio::use_awaitable, error));
            server_.connections.set_idle(*slot_, false);
            if (error) break;
            buffer_.commit(n);
        }
        // A parser handles one message, so each request gets a fresh one with its limits set
        // before reading.
        http::request_parser<http::string_body> parser;
        parser.header_limit(header_limit);
        parser.body_limit(body_limit);
        stream_.expires_after(head_timeout);
        co_await http::async_read_header(stream_, buffer_, parser, asio::redirect_error(asio::use_awaitable, error));
        // Stands in for a request that could not be parsed, as make_response() needs one for the
        // version and the keep-alive flag.
        Request bare;
        if (error == http::error::header_limit) {
            auto response = make_response(bare, 431, text_plain, "Request Header Fields Too Large");
            co_await write(std::move(response));
            // The rest of the oversized request is still unread, so the next request could not be
            // found in the stream: the connection ends whatever the response says.
            break;
        }
        // A Content-Length above the limit is refused with the head alone;
        // a chunked body only once it has grown past it.
        if (!error && !parser.is_done()) {
            stream_.expires_after(body_timeout);
            co_await http::async_read(stream_, buffer_, parser, asio::redirect_error(asio::use_awaitable, error));
        }
        if (error == http::error::body_limit) {
            auto response = make_response(parser.get(), 413, text_plain, "Payload Too Large");
            co_await write(std::move(response));
            break;
        }
        if (error) break;
        // Answers may take far longer than any read timeout, and event streams stay open for as
        // long as their session, so the deadline is lifted before answering.
        stream_.expires_never();
        Request request = parser.release();
        if (!co_await answer(request)) break;
    }
    boost::system::error_code ignored;
    // Ends only the sending side, after everything written so far; the socket closes once the last
    // owner of the connection lets go.
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    server_.connections.remove(*slot_);
}

// Out of descriptors (EMFILE, ENFILE): accepting again at once would spin.
bool out_of_descriptors(const boost::system::error_code& error) {
    return error == asio::error::no_descriptors ||
           (error.category() == boost::system::system_category() && error.value() == ENFILE);
}

// Suspends the accept coroutine without blocking the thread, so connections are served meanwhile.
// A shutdown during the pause is seen at the next loop check.
asio::awaitable<void> pause_accepting(tcp::acceptor& acceptor) {
    asio::steady_timer timer(acceptor.get_executor());
    timer.expires_after(accept_pause);
    boost::system::error_code ignored;
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
}

asio::awaitable<void> accept_connections(Server& server, tcp::acceptor& acceptor) {
    bool starved = false;  // warned once per run of descriptor failures
    while (!server.stopping) {
        // At the cap an idle connection makes room; with none idle, the
        // next client waits in the backlog.
        if (server.connections.size() >= connection_cap) {
            server.connections.close_oldest_idle();
            co_await pause_accepting(acceptor);
            continue;
        }
        boost::system::error_code error;
        // Each socket gets a strand of its own: two threads can serve different connections at
        // once, but never the same one.
        tcp::socket socket = co_await acceptor.async_accept(asio::make_strand(server.io),
                                                            asio::redirect_error(asio::use_awaitable, error));
        if (error) {
            // Closing the acceptor in begin_shutdown() aborts this wait and so ends the loop.
            // Other failures concern a single client and are retried.
            if (error == asio::error::operation_aborted || server.stopping) co_return;
            if (out_of_descriptors(error)) {
                if (!starved) http_log().warn("out of file descriptors; closing the longest idle connection");
                starved = true;
                server.connections.close_oldest_idle();
                co_await pause_accepting(acceptor);
            }
            continue;
        }
        starved = false;
        // Answers are written whole: nothing waits for more to coalesce.
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        const auto executor = socket.get_executor();
        auto connection = std::make_shared<Connection>(server, std::move(socket));
        // The pointer passed to run() is stored in the coroutine frame and owns the connection
        // from here on; the local one goes at the end of this round.
        asio::co_spawn(executor, connection->run(connection), asio::detached);
    }
}

Error bind_error(const std::string& bind, const std::string& cause) {
    return Error::custom(ErrorKind::Other, "could not bind streamable-http server on " + bind + ": " + cause);
}

// The host and port of a `--bind` text ("127.0.0.1:5174", "[::1]:5174",
// "localhost:5174").
std::optional<std::pair<std::string, std::string>> split_bind(const std::string& bind) {
    // The last colon separates the port, so "[::1]:5174" splits into "[::1]" and "5174" and then
    // loses its brackets. A text without a colon or with nothing after it gives nullopt.
    const std::size_t colon = bind.rfind(':');
    if (colon == std::string::npos || colon + 1 == bind.size()) return std::nullopt;
    std::string host = bind.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return std::pair{host, bind.substr(colon + 1)};
}

// Decimal 0 to 65535 (0: the system picks a port). The resolver would take
// larger numbers modulo 65536 and listen somewhere else.
bool is_port(std::string_view text) {
    unsigned value = 0;
    // The end pointer must reach the end of the text: "80x" stops at the x and fails. "70000"
    // parses but exceeds 65535; taken modulo 65536 it would have become 4464.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() && value <= 65535;
}

Result<tcp::acceptor> bind_listener(Server& server, const std::string& bind) {
    const auto parts = split_bind(bind);
    if (!parts) return bind_error(bind, "invalid socket address syntax");
    if (!is_port(parts->second)) {
        return bind_error(bind, "invalid port " + parts->second + " (a port is 1 to 65535, or 0 for one the system picks)");
    }
    tcp::resolver resolver(server.io);
    boost::system::error_code error;
    const auto results = resolver.resolve(parts->first, parts->second, error);
    if (error) return bind_error(bind, system_message(error));
    if (results.empty()) return bind_error(bind, "could not resolve to any address");
    std::string last_error;
    // A name may resolve to several addresses. They are tried in order and the first that can be
    // bound and listened on is used; if none can, the error of the last one is reported.
    for (const auto& entry : results) {
        tcp::acceptor acceptor(asio::make_strand(server.io));
        // Every step overwrites the error code, so each runs only if the one before it succeeded,
        // and opening starts the next address afresh.
        acceptor.open(entry.endpoint().protocol(), error);
        if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
        if (!error) acceptor.bind(entry.endpoint(), error);
        if (!error) acceptor.listen(128, error);
        if (!error) return acceptor;
        last_error = system_message(error);
    }
    return bind_error(bind, last_error);
}

// Sessions end first (their streams close), then accepting stops, then open
// requests get up to 10 s before the loop stops.
void begin_shutdown(Server& server, tcp::acceptor& acceptor) {
    // Only the first call goes on, so there is one drain.
    if (server.stopping.exchange(true)) return;
    server.sessions.close_all();
    // The acceptor is in use on its own strand, so it is closed there and not on the thread that
    // handles the signal.
    asio::post(acceptor.get_executor(), [&acceptor] {
        boost::system::error_code ignored;
        acceptor.close(ignored);
    });
    asio::co_spawn(
        server.io,
        [&server]() -> asio::awaitable<void> {
            const auto deadline = std::chrono::steady_clock::now() + drain_limit;
            asio::steady_timer timer(co_await asio::this_coro::executor);
            // Polls the count every 20 ms, so the loop stops soon after the last request ends, or
            // at the deadline with requests still open.
            while (server.open_requests > 0 && std::chrono::steady_clock::now() < deadline) {
                timer.expires_after(20ms);
                boost::system::error_code ignored;
                co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
            }
            // Makes run() return on both threads although idle connections still have reads
            // pending.
            server.io.stop();
        },
        asio::detached);
}

}  // namespace

Result<void> serve_http(const std::string& bind, ProtocolOutput& output, WorkerPool& pool) {
    Server server(pool);
    auto listener = bind_listener(server, bind);
    if (!listener) return listener.take_error();
    tcp::acceptor& acceptor = *listener;

    boost::system::error_code error;
    // Asks the socket for its real address: with port 0 in the bind text only this shows the port
    // that the system picked.
    const tcp::endpoint bound = acceptor.local_endpoint(error);
    std::string address = bind;
    if (!error) {
        address = endpoint_text(bound);
        // A launcher reads the port from this line; if it is gone, serving goes on.
        (void)output.write_line("corvane-mcp http listening on " + address);
    }
    http_log().info("Server ready. Streamable-http MCP at http://{}/mcp", address);
    if (!error && !bound.address().is_loopback()) {
        http_log().warn("listening on {}, which is not a loopback address: any client that can reach it can call the "
                        "tools",
                        address);
    }

    asio::signal_set signals(server.io, SIGINT, SIGTERM);
    // The references stay valid because handlers run only inside io.run(), which has returned on
    // both threads before this function leaves.
    signals.async_wait([&](const boost::system::error_code&, int) { begin_shutdown(server, acceptor); });
    asio::co_spawn(acceptor.get_executor(), accept_connections(server, acceptor), asio::detached);

    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < io_threads; ++i) threads.emplace_back([&server] { server.io.run(); });
    // The calling thread serves as well and blocks here until the drain stops the loop.
    server.io.run();
    for (auto& thread : threads) thread.join();
    return success();
}

}  // namespace corv::mcp
