// A language-server peer for the benchmarks: a child process spoken to in
// frames over pipes, and the figures taken from it.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace corv::bench {

using Clock = std::chrono::steady_clock;

// The parent's end of one child: `to` feeds its standard input, `from` reads its standard output,
// and `buffer` keeps bytes read past the last message returned. It is a plain value without a
// destructor, so copies share the descriptors and the child, and stop() has to be called once per
// start().
struct Peer {
    pid_t pid = -1;
    int to = -1;
    int from = -1;
    std::string buffer;
};

// In the child: standard error (and `stdout_null`: output) to /dev/null, then the program.
[[noreturn]] inline void exec_child(const std::vector<std::string>& argv, bool stdout_null) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (stdout_null) ::dup2(null, 1);
    ::dup2(null, 2);
    // The pointers refer to the strings in `argv`, which must stay alive and unchanged until
    // execv. The first one is used as the path itself, without a PATH search, so `argv` must not
    // be empty.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
}

inline Peer start(const std::vector<std::string>& argv) {
    int in[2];
    int out[2];
    // Close-on-exec drops all four pipe descriptors in the new program, while the dup2 copies on 0
    // and 1 survive. A child that kept the write end of its own input would never see end of file
    // there.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        exec_child(argv, false);
    }
    ::close(in[0]);
    ::close(out[1]);
    // With the parent's copy of `out[1]` closed, receive() sees end of file once the child has
    // gone, instead of blocking for good.
    return {pid, in[1], out[0], {}};
}

// The wall time of one run of a program, its output to /dev/null.
inline double wall_milliseconds(const std::vector<std::string>& argv) {
    // Started before the fork, so process creation and program loading count towards the figure.
    const auto begin = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) exec_child(argv, true);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

inline void send(Peer& peer, const std::string& body) {
    const std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    // The frame goes out in one write, and anything short of its full size counts as failure; the
    // rest is not retried.
    if (::write(peer.to, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) {
        throw std::runtime_error("write");
    }
}

inline std::string receive(Peer& peer) {
    char chunk[65536];
    while (true) {
        const std::size_t end = peer.buffer.find("\r\n\r\n");
        if (end != std::string::npos) {
            const std::size_t length = std::stoul(peer.buffer.substr(16, end - 16));
            // A header may arrive before its body is complete; the buffer is then left as it is
            // and more is read.
            if (peer.buffer.size() >= end + 4 + length) {
                std::string body = peer.buffer.substr(end + 4, length);
                // Only this frame is removed. Bytes of a following message stay for the next call,
                // which may then return without reading.
                peer.buffer.erase(0, end + 4 + length);
                return body;
            }
        }
        const ssize_t got = ::read(peer.from, chunk, sizeof chunk);
        if (got <= 0) throw std::runtime_error("peer closed");
        peer.buffer.append(chunk, static_cast<std::size_t>(got));
    }
}

inline void stop(Peer& peer) {
    // A notification carries no id, so no reply is awaited. The pipes are closed before the wait,
    // which blocks until the child ends.
    send(peer, R"({"jsonrpc":"2.0","method":"exit"})");
    ::close(peer.to);
    ::close(peer.from);
    int status = 0;
    ::waitpid(peer.pid, &status, 0);
}

inline void initialize(Peer& peer) {
    send(peer, R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"processId":null,"rootUri":null,"capabilities":{}}})");
    // The first message to arrive is taken as the reply and dropped, which keeps it out of later
    // receive() calls.
    receive(peer);
}

inline long resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind from position 0 is a prefix test. stol skips the blanks before the number and
        // stops at the unit after it. A process that has already gone has no status file, which
        // gives -1.
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // Needs at least one value. Five values give index 2, the middle one; an even count gives the
    // upper of the two middle values.
    return values[values.size() / 2];
}

}  // namespace corv::bench
