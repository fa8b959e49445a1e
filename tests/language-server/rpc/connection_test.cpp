// The session's threads and guards with a held worker: a full queue is
// "server busy", a queued request is cancelled at once, a running one sees
// its flag, a throwing handler is -32603 and the reader goes on, an
// oversized body is read away.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "language-server/src/rpc/connection.h"
#include "platform/fd_io.h"

namespace corv::lsp::rpc {
namespace {

using nlohmann::json;
using Reply = Result<std::string, jsonrpc::ResponseError>;

// Plays the client of a live connection: the server thread reads requests from one pipe and its
// answers come back through another. SetUp registers the handlers, starts the server and completes
// initialize before a test begins; TearDown sends exit and joins. One worker and a queue of one
// place let a few requests bring about the busy, queued and running states. Many tests end with an
// unknown method, whose error answer shows that the session still reads and replies.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        read = fds[0];
        write = fds[1];
    }
    // Skips an end that is still -1, which happens if pipe() failed.
    ~Pipe() {
        if (read >= 0) ::close(read);
        if (write >= 0) ::close(write);
    }
};

class Session : public ::testing::Test {
protected:
    void SetUp() override {
        connection_.on_request("initialize", Lane::reader, [](const jsonrpc::Request&, const auto&) -> Reply {
            return std::string("{}");
        });
        // Holds its worker until cancelled.
        connection_.on_request("hold", Lane::workers, [](const jsonrpc::Request&, const concurrency::CancelFlag& cancel) -> Reply {
            while (!cancel.raised()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // A running request gets its cancel answer from the handler itself, once it sees the
            // flag.
            return jsonrpc::ResponseError{jsonrpc::kRequestCancelled, "Request cancelled", std::nullopt};
        });
        connection_.on_request("throws", Lane::workers, [](const jsonrpc::Request&, const auto&) -> Reply {
            const json number = 5;
            // at() with a key on a JSON number throws a type_error, which is how this handler
            // fails.
            return number.at("member").dump();
        });
        server_ = std::thread([this] {
            FrameReader reader(input_.read);
            connection_.serve(reader);
        });
        send(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
        // Waiting for this answer leaves the output empty, so the first next() of a test reads an
        // answer to that test.
        EXPECT_EQ(next()["id"], 1);
    }
    void TearDown() override {
        send(R"({"jsonrpc":"2.0","method":"exit"})");
        // The exit message lets serve() return. The join must come before the members are
        // destroyed, as a std::thread that is still joinable ends the program in its destructor.
        server_.join();
    }

    void send_raw(std::string_view bytes) { ASSERT_TRUE(platform::write_all(input_.write, bytes)); }
    void send(std::string_view body) {
        // The length counts the bytes of the body alone, without the header.
        send_raw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body));
    }
    json next() {
        // Blocks until a frame arrives, so an answer that never comes shows as a hang and not as a
        // failed check.
        const Frame frame = answers_.next();
        EXPECT_EQ(frame.kind, Frame::Kind::message);
        return json::parse(frame.body);
    }

    Pipe input_;
    Pipe output_;
    // Members are built in the order declared, so the pipes must stand above the writer and reader
    // that take their descriptors, and the connection below the writer.
    FrameWriter writer_{output_.write};
    FrameReader answers_{output_.read};
    Connection connection_{writer_, ConnectionLimits{.workers = 1, .queue = 1}};
    std::thread server_;
};

TEST_F(Session, QueueFullThenCancelQueuedThenCancelRunning) {
    send(R"({"jsonrpc":"2.0","id":2,"method":"hold","params":{}})");
    // Gives the worker time to take id 2 out of the queue; otherwise id 3 could find the single
    // place still in use.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // id 2 runs
    send(R"({"jsonrpc":"2.0","id":3,"method":"hold","params":{}})");  // waits in the queue
    // Id 2 holds the worker and id 3 the queue, so id 4 is refused at once and its answer comes
    // first.
    send(R"({"jsonrpc":"2.0","id":4,"method":"hold","params":{}})");
    json answer = next();
    EXPECT_EQ(answer["id"], 4);
    EXPECT_EQ(answer["error"], (json{{"code", -32803}, {"message", "server busy"}}));

    // Id 2 still holds the one worker, so this answer can't have waited for a free one.
    send(R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":3}})");
    answer = next();
    EXPECT_EQ(answer["id"], 3);
    EXPECT_EQ(answer["error"], (json{{"code", -32800}, {"message", "Request cancelled"}}));

    send(R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":2}})");
    answer = next();
    EXPECT_EQ(answer["id"], 2);
    EXPECT_EQ(answer["error"]["code"], -32800);

    // A cancel for an id that is done or unknown changes nothing.
    send(R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":2}})");
    // A stray answer to the late cancel would be read before this one and fail the check.
    send(R"({"jsonrpc":"2.0","id":5,"method":"nope","params":{}})");
    EXPECT_EQ(next()["error"], (json{{"code", -32601}, {"message", "Method not found"}}));
}

TEST_F(Session, AThrowingHandlerIsAnInternalErrorAndTheNextRequestIsServed) {
    send(R"({"jsonrpc":"2.0","id":7,"method":"throws","params":{}})");
    const json answer = next();
    EXPECT_EQ(answer["id"], 7);
    EXPECT_EQ(answer["error"]["code"], -32603);
    // The text of the exception is passed on in the error message.
    EXPECT_NE(answer["error"]["message"].get<std::string>().find("type_error"), std::string::npos);
    send(R"({"jsonrpc":"2.0","id":8,"method":"nope","params":{}})");
    EXPECT_EQ(next()["id"], 8);
}

TEST_F(Session, AnOversizedBodyIsReadAwayAndRefused) {
    const std::size_t size = kMaxFrameBody + 1;
    // Sending from a second thread leaves this one free to read the answer, whether it comes
    // before or after the body is drained.
    std::thread writer([&] {
        send_raw("Content-Length: " + std::to_string(size) + "\r\n\r\n");
        const std::string piece(1 << 20, ' ');
        for (std::size_t sent = 0; sent < size; sent += piece.size()) {
            // The last piece is cut to what remains. One byte too many would be taken as the start
            // of the next frame.
            send_raw(std::string_view(piece).substr(0, std::min(piece.size(), size - sent)));
        }
    });
    const json answer = next();
    writer.join();
    // The body is dropped unparsed, so there is no id to answer with.
    EXPECT_TRUE(answer["id"].is_null());
    EXPECT_EQ(answer["error"], (json{{"code", -32600}, {"message", "message too large"}}));
    send(R"({"jsonrpc":"2.0","id":9,"method":"nope","params":{}})");
    EXPECT_EQ(next()["id"], 9);
}

TEST_F(Session, AHeaderBlockWithoutLengthIsAParseErrorAndReadingGoesOn) {
    send_raw("Content-Type: application/vscode-jsonrpc; charset=utf-8\r\nX: y\r\n\r\n");
    EXPECT_EQ(next()["error"], (json{{"code", -32700}, {"message", "Parse error"}}));
    // No blank line follows, so the header that send() writes next belongs to the same block and
    // supplies the length.
    send_raw("Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n");
    send(R"({"jsonrpc":"2.0","id":10,"method":"nope","params":{}})");
    EXPECT_EQ(next()["id"], 10);
}

// Input the reader cannot take as a frame: each answer is a -32700, and the
// good frame that follows is served. The long inputs are written while the
// server reads them.
TEST_F(Session, HostileFramesAreDroppedAndTheNextGoodFrameIsServed) {
    const std::string good = R"({"jsonrpc":"2.0","id":11,"method":"nope","params":{}})";
    struct Case {
        const char* name;
        std::string bytes;
        int parse_errors;
    };
    // In the second case 40 bytes are announced and 17 sent. The next frame has a header of 22
    // bytes, so a plain count would end one byte inside its body. In the first case body and next
    // frame make 92 bytes, far short of 500, and a plain count would wait for more.
    const Case cases[] = {
        {"overstated length, next frame complete", "Content-Length: 500\r\n\r\n{\"jsonrpc\":\"2.0\"}", 1},
        {"overstated length inside the next frame's body",
         "Content-Length: 40\r\n\r\n{\"jsonrpc\":\"2.0\"}", 1},
        {"unterminated 8 MiB header line", "Content-Length: " + std::string(8u << 20, '7'), 1},
        {"256 KiB of garbage before a header", std::string(256u << 10, 'x'), 1},
        {"a bad block, then 256 KiB of garbage",
         "X: y\r\n\r\n" + std::string(256u << 10, '\n'), 2},
    };
    // Each case has its own id, so a late answer to an earlier case can't pass for this one.
    int id = 11;
    for (const Case& c : cases) {
        const std::string request = R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"nope","params":{}})";
        std::thread writer([&] {
            send_raw(c.bytes);
            send(request);
        });
        // The errors are expected before the good answer and in this exact number; one more would
        // be read in its place and fail the id check.
        for (int error = 0; error < c.parse_errors; ++error) {
            EXPECT_EQ(next()["error"], (json{{"code", -32700}, {"message", "Parse error"}})) << c.name;
        }
        const json answer = next();
        writer.join();
        EXPECT_EQ(answer["id"], id) << c.name << ": " << answer.dump();
        ++id;
    }
}

}  // namespace
}  // namespace corv::lsp::rpc
