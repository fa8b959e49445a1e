// Termination signals turned into an orderly end: while a SignalWatch lives,
// SIGINT, SIGTERM and SIGHUP are blocked in the thread that made it (and so
// in every thread it starts afterwards), and one thread of its own waits for
// them. When one arrives that thread runs the handler and then ends the
// process with status 128 + the signal number. Make it before starting any
// other thread, so that no thread can take the signal's default action.
// Children started through `run_process` get an empty signal mask.
#pragma once

#include <signal.h>

#include <functional>
#include <thread>

#include "platform/unique_fd.h"

namespace corv::platform {

class SignalWatch {
public:
    // The handler runs on the watch's thread, at most once.
    explicit SignalWatch(std::function<void()> on_signal);
    ~SignalWatch();  // stops waiting, then restores the thread's signal mask
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

private:
    std::function<void()> on_signal_;
    UniqueFd signals_;  // signalfd of the three signals
    UniqueFd stop_;     // eventfd: the owner wants the watch to end
    sigset_t previous_mask_{};
    std::thread waiter_;
};

}  // namespace corv::platform
