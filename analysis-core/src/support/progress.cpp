/*
 * Animates one line on standard error from a ticker thread until its spinner is finished.
 * `start_spinner` fills the shared state before it starts the thread; from then on the mutex
 * guards the message, the frame and the two flags. Finishing sets a flag, draws the last output,
 * wakes the ticker and joins it, so nothing is drawn afterwards.
 */
#include "support/progress.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/stdio.h"
#include "platform/terminal.h"

namespace corv::progress {

namespace {

constexpr auto kTickInterval = std::chrono::milliseconds(80);
constexpr std::size_t kRunningFrames = 9;
constexpr std::string_view kEraseLine = "\r\x1b[2K";

}  // namespace

struct SpinnerState {
    std::string message;
    bool visible = false;
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;
    std::size_t frame = 0;
    std::thread ticker;

    // Draws under the lock; a failed write (stderr gone) only ends drawing.
    void draw_locked(std::string_view text) {
        if (!visible) return;
        try {
            platform::write_stderr(text);
        } catch (const platform::FatalError&) {
            visible = false;
        }
    }

    void tick_until_finished() {
        std::unique_lock lock(mutex);
        while (!finished) {
            draw_locked(render_spinner_line(spinner_frames[frame], message));
            // Runs 0 to 8 and back: (8 + 1) % 9 = 0, so index 9, the finished frame, is not
            // reached here.
            frame = (frame + 1) % kRunningFrames;
            // The wait gives up the mutex, which lets `finish` take it; the predicate ends the
            // wait at once instead of after the full tick.
            wake.wait_for(lock, kTickInterval, [this] { return finished; });
        }
    }

    // Ends the ticker; `leave_line` keeps the finished frame and the message.
    void finish(bool leave_line) {
        {
            std::lock_guard lock(mutex);
            // Only the first call draws: after `finish_and_clear`, the destructor's call returns
            // here and the erased line stays erased.
            if (finished) return;
            finished = true;
            if (leave_line) {
                draw_locked(render_spinner_line(spinner_frames[kRunningFrames], message) + "\n");
            } else {
                draw_locked(kEraseLine);
            }
        }
        // Outside the lock, since the ticker needs the mutex to leave its wait and joining while
        // holding it would deadlock.
        wake.notify_all();
        if (ticker.joinable()) ticker.join();
    }

    ~SpinnerState() { finish(true); }
};

std::string render_spinner_line(std::string_view frame, std::string_view message) {
    std::string line(kEraseLine);
    line.append("\x1b[36m").append(frame).append("\x1b[0m ").append(message);
    return line;
}

void Spinner::finish_and_clear() {
    if (state_) state_->finish(false);
}

bool spinner_shown() { return platform::colors_enabled(platform::Stream::Stderr); }

Spinner start_spinner(std::string_view message) {
    auto state = std::make_shared<SpinnerState>();
    state->message = std::string(message);
    state->visible = spinner_shown();
    // A hidden spinner needs no ticker: it would draw nothing.
    if (state->visible) state->ticker = std::thread([raw = state.get()] { raw->tick_until_finished(); });
    return Spinner(std::move(state));
}

}  // namespace corv::progress
