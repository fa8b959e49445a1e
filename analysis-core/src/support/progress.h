// The progress spinner of long steps: one animated line on standard error
// with a short message, redrawn every 80 ms by a ticker thread of its own.
// It draws only when a person is watching (stderr is a terminal, NO_COLOR
// unset, TERM set and not "dumb"); otherwise every call succeeds silently.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace corv::progress {

struct SpinnerState;

// Shared handle of one spinner. Releasing the last handle stops the ticker;
// a spinner not finished by then leaves its line with the finished frame and
// the message (a command that ends early on an error).
class Spinner {
public:
    explicit Spinner(std::shared_ptr<SpinnerState> state) : state_(std::move(state)) {}

    // Stops the ticker and erases the line, so that the next output starts on
    // a clean line. Later calls do nothing.
    void finish_and_clear();

private:
    std::shared_ptr<SpinnerState> state_;
};

// Starts a spinner showing `message` (template "{spinner:.cyan} {msg}").
Spinner start_spinner(std::string_view message);

// Whether a spinner started now would draw.
bool spinner_shown();

// The frames, in order: the first nine cycle while running, the tenth is
// the finished frame.
inline constexpr std::string_view spinner_frames[10] = {"\u280B", "\u2819", "\u2839", "\u2838", "\u283C",
                                                        "\u2834", "\u2826", "\u2827", "\u2807", "\u280F"};

// One drawn line: carriage return, erase the line, the frame in cyan, a
// blank and the message.
std::string render_spinner_line(std::string_view frame, std::string_view message);

}  // namespace corv::progress
