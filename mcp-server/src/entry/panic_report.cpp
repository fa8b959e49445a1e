/*
 * Writes failure lines to stderr and recognises a vanished client by the message text alone. That
 * case leaves through _Exit, which skips destructors and atexit handlers; otherwise report_panic
 * returns to its caller.
 */
#include "mcp-server/src/entry/panic_report.h"

#include <cstdlib>
#include <string>

#include "platform/stdio.h"

namespace corv::mcp {

void write_stderr_line(std::string_view line) {
    try {
        platform::write_stderr(std::string(line) + "\n");
    } catch (const platform::FatalError&) {
    }
}

void report_panic(std::string_view what) {
    if (what.find("Broken pipe") != std::string_view::npos || what.find("os error 32") != std::string_view::npos) {
        write_stderr_line("[corvane-mcp] Client disconnected (broken pipe), shutting down");
        std::_Exit(0);
    }
    write_stderr_line("[corvane-mcp] Panic: " + std::string(what));
}

}  // namespace corv::mcp
