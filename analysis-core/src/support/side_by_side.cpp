/*
 * Runs the steps in parallel, each filling its own slot of messages and failures, then replays the
 * slots in order on the calling thread.
 */
#include "support/side_by_side.h"

#include <exception>
#include <string>
#include <vector>

#include "common/concurrency/indexed_tasks.h"
#include "platform/stdio.h"

namespace corv::side_by_side {

void run_steps(std::span<const std::function<void()>> steps) {
    std::vector<std::string> messages(steps.size());
    std::vector<std::exception_ptr> failures(steps.size());
    concurrency::run_indexed_tasks(steps.size(), steps.size(), [&](std::size_t i) {
        platform::HeldStderr held;
        try {
            steps[i]();
        } catch (...) {
            failures[i] = std::current_exception();
        }
        messages[i] = held.take();
        return true;
    });
    for (std::size_t i = 0; i < steps.size(); ++i) {
        platform::write_stderr(messages[i]);
        // If step 1 of steps 0 to 2 throws, messages 0 and 1 are written and message 2 is dropped,
        // although step 2 ran.
        if (failures[i]) std::rethrow_exception(failures[i]);
    }
}

}  // namespace corv::side_by_side
