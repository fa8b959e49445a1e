/*
 * Runs a body, turns an exception that escapes it into text, and then either ends the process or
 * reports the panic and returns the text.
 */
#include "language-server/src/process/guarded.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>

namespace corv::lsp::process {

namespace {

// Straight to fd 2: this runs where the checked writers may themselves
// have failed.
void write_stderr_line(std::string line) {
    line += '\n';
    std::string_view rest = line;
    while (!rest.empty()) {
        // A write may take only part of the line, so the loop goes on with the rest; on an error
        // the remainder is dropped.
        const ssize_t written = ::write(2, rest.data(), rest.size());
        if (written <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

void exit_disconnected() {
    write_stderr_line("[corvane-lsp] Editor disconnected (broken pipe), shutting down");
    std::_Exit(0);
}

bool is_broken_pipe(std::string_view message) {
    return message.find("Broken pipe") != std::string_view::npos ||
           message.find("os error 32") != std::string_view::npos;
}

// The default argument is evaluated at the call, so `where` names the caller's line. The returned
// text may be empty, so test for a value, not for content.
std::optional<std::string> run_guarded(const std::function<void()>& body, std::source_location where) {
    std::string message;
    try {
        body();
        return std::nullopt;
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message = "Unknown panic";
    }
    if (is_broken_pipe(message)) exit_disconnected();
    write_stderr_line("[corvane-lsp] Panic at " + std::string(where.file_name()) + ":" + std::to_string(where.line()) +
                      ":" + std::to_string(where.column()) + ": " + message);
    return message;
}

}  // namespace corv::lsp::process
