// Bounded reads and whole writes on a connection, and a loopback listener
// that tells its port and takes a local connection.
#include "platform/loopback_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace corv::platform {
namespace {

using namespace std::chrono_literals;

bool blank_line(std::string_view bytes) { return bytes.find("\n\n") != std::string_view::npos; }

// Gives an absolute deadline, so it is computed afresh at each call and not shared between sends.
std::chrono::steady_clock::time_point soon() { return std::chrono::steady_clock::now() + 2s; }

// Two connected stream sockets in one process, each owned by its member. Resetting `theirs` plays
// a peer that hangs up.
struct Pair {
    UniqueFd ours;
    UniqueFd theirs;
    Pair() {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        ours.reset(fds[0]);
        theirs.reset(fds[1]);
    }
};

TEST(ReadUntil, StopsAtCompletionEndLimitOrTime) {
    {
        Pair pair;
        ASSERT_TRUE(send_all(pair.theirs.get(), "GET / HTTP/1.1\nHost: x\n\nrest", soon()));
        std::string bytes;
        // A read may also bring in bytes after the blank line, such as "rest", so the test asks
        // whether the blank line is there and does not compare the whole text.
        EXPECT_TRUE(read_until(pair.ours.get(), bytes, 1024, 2s, blank_line));
        EXPECT_TRUE(blank_line(bytes));
    }
    {
        Pair pair;
        ASSERT_TRUE(send_all(pair.theirs.get(), "GET /", soon()));
        pair.theirs.reset();
        std::string bytes;
        // The end of the stream counts as success even though the predicate never held, so a
        // caller has to look at the bytes to tell the two apart.
        EXPECT_TRUE(read_until(pair.ours.get(), bytes, 1024, 2s, blank_line));
        EXPECT_EQ(bytes, "GET /");
    }
    {
        Pair pair;
        ASSERT_TRUE(send_all(pair.theirs.get(), std::string(100, 'x'), soon()));
        std::string bytes;
        // Of the 100 bytes sent, 64 are kept and the call fails, since the limit came before a
        // blank line.
        EXPECT_FALSE(read_until(pair.ours.get(), bytes, 64, 2s, blank_line));
        EXPECT_EQ(bytes.size(), 64U);
    }
    {
        Pair pair;
        std::string bytes;
        // The peer is open but silent, so only the 50 ms limit can end this read.
        EXPECT_FALSE(read_until(pair.ours.get(), bytes, 64, 50ms, blank_line));
    }
}

TEST(SendAll, FailsWithoutPeer) {
    Pair pair;
    pair.theirs.reset();
    // By default a write to a closed peer raises SIGPIPE, which would end the test program. Here
    // the failure has to come back as false.
    EXPECT_FALSE(send_all(pair.ours.get(), "x", soon()));
}

// A peer that never reads holds the writer only until the deadline.
TEST(SendAll, GivesUpAtTheDeadline) {
    Pair pair;
    // 64 MiB is far more than the socket buffers take by default, so the send cannot finish
    // without a reader.
    EXPECT_FALSE(send_all(pair.ours.get(), std::string(64 << 20, 'x'), std::chrono::steady_clock::now() + 200ms));
}

TEST(LoopbackListener, BindsAndAccepts) {
    // Port 0 lets the kernel pick a free port, which `bound_port` then reads back.
    const UniqueFd listener = listen_on_loopback(0, 4);
    ASSERT_TRUE(listener.valid());
    const std::optional<std::uint16_t> port = bound_port(listener.get());
    ASSERT_TRUE(port && *port != 0);
    EXPECT_FALSE(listen_on_loopback(*port, 4).valid());
    const UniqueFd client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(*port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel completes the connection from the listen queue, so one thread can connect first
    // and accept afterwards.
    ASSERT_EQ(::connect(client.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_TRUE(accept_loopback_connection(listener.get()).valid());
}

}  // namespace
}  // namespace corv::platform
