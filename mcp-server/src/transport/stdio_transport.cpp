/*
 * Reads bytes from the input descriptor, cuts them into lines and hands each to the session, whose
 * answers go out through one reply function. The line reader carries an unfinished line from one
 * read to the next. When input ends, the last unterminated line is processed first, then the
 * session is checked for initialization, and only then are running calls waited for.
 */
#include "mcp-server/src/transport/stdio_transport.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include "mcp-server/src/entry/panic_report.h"
#include "mcp-server/src/protocol/mcp_session.h"
#include "mcp-server/src/protocol/protocol_output.h"

namespace corv::mcp {
namespace {

constexpr std::chrono::seconds drain_limit{10};

// A failed protocol write: the client is gone (or stdout broke). The process
// ends here, whatever thread saw it.
[[noreturn]] void end_after_failed_write(const Error& error) {
    // The error is told apart by its rendered text, so these two phrases must match what
    // render_display produces. A broken pipe exits with 0, anything else with 1; _Exit runs no
    // destructors or exit handlers.
    const std::string text = render_display(error);
    if (text.find("Broken pipe") != std::string::npos || text.find("os error 32") != std::string::npos) {
        write_stderr_line("[corvane-mcp] Client disconnected, shutting down");
        std::_Exit(0);
    }
    write_stderr_line("[corvane-mcp] Error: failed writing to stdout: " + text);
    std::_Exit(1);
}

// Splits the input into lines, dropping the bytes of an over-long one.
class LineReader {
public:
    template <class OnLine, class OnOversized>
    void feed(std::string_view bytes, OnLine&& on_line, OnOversized&& on_oversized) {
        while (!bytes.empty()) {
            const std::size_t newline = bytes.find('\n');
            const std::string_view piece = bytes.substr(0, newline);
            if (!skipping_) {
                // Tested before appending, so line_ never grows past the limit: with 4194300 bytes
                // held, a piece of 4 still fits and one of 5 starts skipping. A carriage return
                // counts too.
                if (line_.size() + piece.size() > max_line_bytes) {
                    skipping_ = true;
                    line_.clear();
                    // clear() alone would leave the capacity of a nearly full line allocated.
                    line_.shrink_to_fit();
                } else {
                    line_.append(piece);
                }
            }
            // No newline yet: the piece stays in line_, or skipping goes on, until a later call
            // brings the end of the line.
            if (newline == std::string_view::npos) return;
            bytes.remove_prefix(newline + 1);
            finish_line(on_line, on_oversized);
        }
    }
    template <class OnLine, class OnOversized>
    void finish_line(OnLine&& on_line, OnOversized&& on_oversized) {
        if (skipping_) {
            // Reported once per line, when its end is reached, however many pieces were dropped.
            on_oversized();
        } else {
            // Accepts CRLF line ends. Lines holding nothing but spaces and tabs are dropped
            // without an answer.
            if (!line_.empty() && line_.back() == '\r') line_.pop_back();
            if (line_.find_first_not_of(" \t") != std::string::npos) on_line(line_);
        }
        skipping_ = false;
        line_.clear();
    }
    // A skipped line counts although line_ is empty; otherwise an over-long last line would get no
    // answer.
    bool holds_partial_line() const { return skipping_ || !line_.empty(); }

private:
    std::string line_;
    bool skipping_ = false;
};

}  // namespace

Result<void> serve_stdio(int input_fd, ProtocolOutput& output, WorkerPool& pool) {
    McpSession session(pool);
    auto reply = [&output](const std::string& line) {
        if (auto written = output.write_line(line); !written) end_after_failed_write(written.error());
    };
    auto on_line = [&](const std::string& line) { session.handle(line, reply); };
    auto on_oversized = [&] { reply(McpSession::oversized_line_answer()); };

    LineReader lines;
    std::string buffer(64 * 1024, '\0');
    while (true) {
        const ssize_t n = ::read(input_fd, buffer.data(), buffer.size());
        // A signal can interrupt the blocking read; that is not the end of input.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        lines.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), on_line, on_oversized);
    }
    // The last line may lack its newline and could itself be the initialize message, so this must
    // come before the check below.
    if (lines.holds_partial_line()) lines.finish_line(on_line, on_oversized);

    if (!session.initialized()) {
        return Error::custom(ErrorKind::UnexpectedEof, "client closed the connection before initialize");
    }
    // Calls still running after the grace period are abandoned with the
    // process: nothing may run down under them.
    if (!session.wait_for_calls(drain_limit)) std::_Exit(0);
    return success();
}

}  // namespace corv::mcp
