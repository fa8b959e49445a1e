#include "platform/terminal.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace corv::platform {

bool is_terminal(Stream stream) { return ::isatty(stream == Stream::Stdout ? STDOUT_FILENO : STDERR_FILENO) == 1; }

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
    return no_color == nullptr || no_color[0] == '\0';
}

}  // namespace corv::platform
