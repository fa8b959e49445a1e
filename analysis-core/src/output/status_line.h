// The one line with which a command ends its progress spinner, on stderr:
// a status mark, a blank and the message. The mark is coloured when colour
// output is enabled for stdout.
#pragma once

#include <string>
#include <string_view>

namespace corv::output {

enum class StatusMark {
    Ok,       // "[OK]" in bold green
    Error,    // "[ERR]" in bold red
    Warning,  // "[!]" in bold yellow: nothing found, or a warning
};

std::string render_status_line(StatusMark mark, std::string_view message, bool colored);

}  // namespace corv::output
