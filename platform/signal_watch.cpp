/*
 * Blocks the termination signals, then lets one thread poll a signalfd for them and an eventfd for
 * the end of the watch. The destructor writes to the eventfd, joins the thread and puts the old
 * mask back.
 */
#include "platform/signal_watch.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace corv::platform {

namespace {

sigset_t termination_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

SignalWatch::SignalWatch(std::function<void()> on_signal) : on_signal_(std::move(on_signal)) {
    const sigset_t set = termination_signals();
    // Blocked before the thread starts, so that the waiter inherits the mask and signals stay
    // pending for the signalfd.
    pthread_sigmask(SIG_BLOCK, &set, &previous_mask_);
    signals_.reset(::signalfd(-1, &set, SFD_CLOEXEC));
    stop_.reset(::eventfd(0, EFD_CLOEXEC));
    if (!signals_.valid() || !stop_.valid()) {
        // Without a way to wait, the signals keep their default action.
        pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
        signals_.reset();
        stop_.reset();
        return;
    }
    waiter_ = std::thread([this] {
        pollfd watched[2] = {{signals_.get(), POLLIN, 0}, {stop_.get(), POLLIN, 0}};
        while (true) {
            if (::poll(watched, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // The stop is looked at first: when both are ready the handler does not run, and the
            // signal stays pending.
            if (watched[1].revents != 0) return;
            signalfd_siginfo info{};
            if (watched[0].revents != 0 && ::read(signals_.get(), &info, sizeof info) == sizeof info) {
                // _exit runs no atexit handlers, so final output must be flushed in here. SIGTERM
                // (15) gives status 143.
                on_signal_();
                ::_exit(128 + static_cast<int>(info.ssi_signo));
            }
        }
    });
}

SignalWatch::~SignalWatch() {
    // No thread means setup failed, and the constructor has already restored the mask.
    if (!waiter_.joinable()) return;
    const std::uint64_t one = 1;
    (void)!::write(stop_.get(), &one, sizeof one);
    waiter_.join();
    // A signal that came after the watch ended now takes its default action.
    pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
}

}  // namespace corv::platform
