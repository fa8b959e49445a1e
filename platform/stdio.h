// Checked writes to standard output and error. A failed write is fatal: it
// throws FatalError, whose message holds the system's text ("failed printing
// to stdout: Broken pipe (os error 32)"). The program's main catches it and
// ends quietly with status 0 when the text holds "Broken pipe".
//
// Standard output is line-buffered (everything up to the last line end of a
// write goes out at once; a long text without line ends goes out in 64 KiB
// pieces); standard error is not buffered. Both are safe to use from several
// threads. SIGPIPE must be ignored (prepare_process) for a closed pipe to be
// reported instead of ending the process.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace corv::platform {

class FatalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void write_stdout(std::string_view text);
void write_stderr(std::string_view text);
// Writes out what standard output still holds (also done at exit, where a
// failure is ignored).
void flush_stdout();

// While alive, keeps what its own thread writes to standard error instead of
// writing it, so that steps run side by side can show their messages in the
// order a one-thread run would. Threads the step starts are not covered.
// Holders on one thread nest: the innermost keeps the text. Text not taken
// when the holder ends is dropped.
class HeldStderr {
public:
    HeldStderr();
    ~HeldStderr();
    HeldStderr(const HeldStderr&) = delete;
    HeldStderr& operator=(const HeldStderr&) = delete;

    // The text kept so far; the holder keeps on holding.
    std::string take();

private:
    std::string text_;
    std::string* outer_;
};

}  // namespace corv::platform
