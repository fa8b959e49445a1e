// One protocol session over framed standard streams: the lifecycle
// (initialize, shutdown, exit), the threads and the cancellation of
// requests. Handlers are registered before `serve`.
//
// Threads: this reader frames and routes every message. Requests run on
// four workers fed by a queue of 256 (a request that finds it full is
// answered "server busy"); notifications that change per-document state
// run on one ordered lane, in arrival order; blocking work (scans, loads,
// walks) goes to its own pool, never to a worker or the reader. Every
// handler runs inside the catch-all of process/guarded.h.
//
// Lifecycle errors: a request before `initialize` is -32002; a second
// `initialize`, any request after `shutdown` and a notification method
// sent with an id are -32600; an unknown request is -32601; unknown
// notifications (`$/…` too) are dropped. `exit` ends serving whenever it
// comes. Notifications to the client go out only once the `initialize`
// answer has.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/error/result.h"
#include "common/jsonrpc/message.h"
#include "common/jsonrpc/response_error.h"
#include "language-server/src/concurrency/cancel_flag.h"
#include "language-server/src/concurrency/task_pool.h"
#include "language-server/src/rpc/frame_reader.h"
#include "language-server/src/rpc/frame_writer.h"

namespace corv::lsp::rpc {

enum class Lane {
    reader,   // on the reader thread, before the next message is read
    workers,  // the request pool
    ordered,  // one thread, arrival order
    blocking, // the pool for blocking work
};

// A result as JSON text, or the error to answer.
using RequestHandler =
    std::function<Result<std::string, jsonrpc::ResponseError>(const jsonrpc::Request&, const concurrency::CancelFlag&)>;
using NotificationHandler = std::function<void(const jsonrpc::Notification&)>;

struct ConnectionLimits {
    std::size_t workers = 4;
    std::size_t queue = 256;
};

class Connection {
public:
    Connection(FrameWriter& writer, ConnectionLimits limits = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void on_request(std::string method, Lane lane, RequestHandler handler);
    void on_notification(std::string method, Lane lane, NotificationHandler handler);

    // Server to client; dropped until the `initialize` answer went out.
    void notify(std::string_view method, std::string_view params_json);

    // A request of the server's own to the client, whose answer is not
    // waited for; dropped like a notification before `initialize` answered.
    void request_client(std::string_view method, std::string_view params_json);

    // Runs a long task of the server's own (the file watcher) on the
    // blocking pool, inside the catch-all.
    void run_blocking(std::function<void()> task);

    // Reads and routes messages until `exit` or the end of input.
    void serve(FrameReader& reader);
    // After `serve`: lets running requests end and gives blocking work up to
    // `grace`; false when some was still running then.
    bool finish(std::chrono::milliseconds grace);

private:
    struct Pending;
    struct RequestRoute {
        Lane lane;
        RequestHandler handler;
    };
    struct NotificationRoute {
        Lane lane;
        NotificationHandler handler;
    };
    enum class Phase { uninitialized, initialized, shut_down };

    // False once `exit` came.
    bool route(const jsonrpc::Message& message);
    void route_request(const jsonrpc::Request& request);
    void route_notification(const jsonrpc::Notification& notification);
    void run_request(const RequestRoute& route, const jsonrpc::Request& request, const std::shared_ptr<Pending>& pending);
    void cancel(const jsonrpc::Notification& notification);
    void answer_error(const std::optional<jsonrpc::Id>& id, std::int64_t code, std::string message);
    void forget(const std::string& key);

    FrameWriter& writer_;
    std::unordered_map<std::string, RequestRoute> requests_;
    std::unordered_map<std::string, NotificationRoute> notifications_;
    Phase phase_ = Phase::uninitialized;
    std::atomic<bool> client_ready_{false};
    std::atomic<std::uint64_t> next_client_request_{1};

    std::mutex pending_mutex_;
    std::unordered_map<std::string, std::shared_ptr<Pending>> pending_;

    // Declared last: destroyed (joined) first, while what they use exists.
    concurrency::TaskPool blocking_;
    concurrency::TaskPool ordered_;
    concurrency::TaskPool workers_;
};

}  // namespace corv::lsp::rpc
