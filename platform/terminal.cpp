/*
 * Queries the standard streams with isatty, reads single lines from standard input, and settles
 * colour from the mode, the terminal and the environment.
 */
#include "platform/terminal.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace corv::platform {

bool is_terminal(Stream stream) {
    switch (stream) {
        case Stream::Stdout: return ::isatty(STDOUT_FILENO) == 1;
        case Stream::Stderr: return ::isatty(STDERR_FILENO) == 1;
        case Stream::Stdin: return ::isatty(STDIN_FILENO) == 1;
    }
    return false;
}

std::optional<std::string> read_stdin_line() {
    std::string line;
    char c = 0;
    for (;;) {
        // One byte at a time, so that nothing past the line end is taken from the descriptor.
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        // Input that ends at once gives an empty string, the same as an empty line.
        if (got == 0) return line;
        if (c == '\n') return line;
        line += c;
    }
}

bool colors_enabled(Stream stream) {
    if (!is_terminal(stream)) return false;
    if (std::getenv("NO_COLOR") != nullptr) return false;
    const char* term = std::getenv("TERM");
    return term != nullptr && std::strcmp(term, "dumb") != 0;
}

bool use_color(ColorMode mode, Stream stream) {
    switch (mode) {
        case ColorMode::Always: return true;
        case ColorMode::Never: return false;
        case ColorMode::Auto: return colors_enabled(stream);
    }
    return false;
}

bool log_colors_enabled() {
    const char* no_color = std::getenv("NO_COLOR");
    // An empty NO_COLOR leaves colours on here, while colors_enabled turns them off for it.
    return no_color == nullptr || no_color[0] == '\0';
}

}  // namespace corv::platform
