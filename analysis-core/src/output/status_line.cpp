/*
 * Builds the whole line, newline included, with the colour codes around the mark alone.
 */
#include "output/status_line.h"

namespace corv::output {

std::string render_status_line(StatusMark mark, std::string_view message, bool colored) {
    std::string_view text = mark == StatusMark::Ok ? "[OK]" : mark == StatusMark::Error ? "[ERR]" : "[!]";
    std::string_view color = mark == StatusMark::Ok ? "\x1b[1;32m" : mark == StatusMark::Error ? "\x1b[1;31m" : "\x1b[1;33m";
    std::string line;
    if (colored) {
        line.append(color).append(text).append("\x1b[0m");
    } else {
        line.append(text);
    }
    // The message goes in unchanged, so one that holds a line break gives more than one line.
    line.append(" ").append(message).append("\n");
    return line;
}

}  // namespace corv::output
