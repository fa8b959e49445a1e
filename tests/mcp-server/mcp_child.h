// corvane-mcp running beside a test: the test writes request lines, reads
// answers as they come and changes files between calls. stderr goes to a
// file, read when the test wants it. CORV_CACHE_DIR, HOME and NO_COLOR are
// isolated as in cli_runner.h unless the test sets them.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace corv::mcp::testing {

// Owns one child process and the parent's ends of its two pipes, hence no copying. The constructor
// starts the child; `finish` or `wait` collects its exit status, once. If neither was called, the
// destructor kills the child, so a test that fails early leaves no process behind.
class McpChild {
public:
    McpChild(const std::vector<std::string>& args, std::vector<std::pair<std::string, std::string>> env = {},
             const std::string& cwd = "") {
        // Adds a variable only if the test hasn't passed one of that name, so the test's own value
        // stays.
        auto set_default = [&](const std::string& name, const std::string& value) {
            for (const auto& entry : env) {
                if (entry.first == name) return;
            }
            env.emplace_back(name, value);
        };
        set_default("CORV_CACHE_DIR", (isolation_.path() / "cache").string());
        set_default("HOME", (isolation_.path() / "home").string());
        set_default("XDG_CACHE_HOME", (isolation_.path() / "home/.cache").string());
        set_default("NO_COLOR", "1");
        stderr_path_ = (isolation_.path() / "stderr.log").string();
        int in[2];
        int out[2];
        // Close-on-exec keeps the original descriptors out of the started program; the `dup2`
        // copies on 0, 1 and 2 don't carry the flag and survive. If the child kept the write end
        // of its own stdin, it would never see end of input when the parent closes its end.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        const std::string program = corv::testing::program_path("corvane-mcp");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            const int err = ::open(stderr_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(err, 2);
            // 126 means the directory change failed and 127 that the program couldn't be started.
            // `_exit` is used because this is a copy of the test process, whose exit handlers and
            // buffered output must not run twice.
            if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
            for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
            // The pointers borrow from `program` and `args`, which stay alive until the exec; the
            // list must end in a null pointer.
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
    }
    ~McpChild() {
        if (stdin_ >= 0) ::close(stdin_);
        // After the child has been waited for, its pid may belong to another process, so it must
        // not be signalled again.
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (stdout_ >= 0) ::close(stdout_);
    }
    McpChild(const McpChild&) = delete;
    McpChild& operator=(const McpChild&) = delete;

    // Writes the line as given, so the caller supplies the line feed. A pipe may take only part of
    // the data, hence the loop.
    void send(const std::string& line) {
        std::size_t written = 0;
        while (written < line.size()) {
            const ssize_t n = ::write(stdin_, line.data() + written, line.size() - written);
            if (n <= 0) throw std::runtime_error("write to corvane-mcp failed");
            written += static_cast<std::size_t>(n);
        }
    }

    // The next stdout line (without its line feed); empty at the end or
    // after `timeout`.
    std::string read_line(std::chrono::milliseconds timeout = std::chrono::seconds(120)) {
        // One deadline covers the whole call; output that arrives without completing a line
        // doesn't extend it.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            // One read may bring several lines. After `A\nB\npar` this call returns A, the next
            // returns B without touching the pipe, and `par` waits for its rest.
            if (const std::size_t newline = pending_.find('\n'); newline != std::string::npos) {
                std::string line = pending_.substr(0, newline);
                pending_.erase(0, newline + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return "";
            pollfd poll_fd{stdout_, POLLIN, 0};
            if (::poll(&poll_fd, 1, static_cast<int>(left.count())) <= 0) return "";
            char buffer[65536];
            const ssize_t n = ::read(stdout_, buffer, sizeof buffer);
            // At end of output an unfinished last line stays in `pending_` and is not returned.
            if (n <= 0) return "";
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // Sends the request and returns the answer with its id.
    nlohmann::json call(const std::string& line, int id) {
        send(line);
        while (true) {
            const std::string answer = read_line();
            if (answer.empty()) {
                ADD_FAILURE() << "no answer to " << line << "\nstderr:\n" << stderr_text();
                return nullptr;
            }
            auto value = nlohmann::json::parse(answer, nullptr, false);
            EXPECT_FALSE(value.is_discarded()) << answer;
            if (!value.is_discarded() && value.contains("id") && value["id"] == id) return value;
        }
    }

    // Closes stdin and waits for the exit status.
    int finish() {
        if (stdin_ >= 0) {
            ::close(stdin_);
            // Marks the descriptor as closed, so the destructor doesn't close a number that may
            // since have been reused.
            stdin_ = -1;
        }
        return wait();
    }
    void signal(int number) { ::kill(pid_, number); }
    pid_t pid() const { return pid_; }
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        // A normal exit gives its own status, a death by signal 128 plus the number: SIGKILL, 9,
        // gives 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Reads the file afresh on each call; while the child runs, the text may still grow.
    std::string stderr_text() const {
        std::ifstream file(stderr_path_);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    // Holds the child's directories and its stderr file. Members are destroyed after the
    // destructor's body, so the child is gone before this is.
    corv::testing::TempDir isolation_;
    std::string stderr_path_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    int stdin_ = -1;
    int stdout_ = -1;
    std::string pending_;
};

}  // namespace corv::mcp::testing
