// Independent steps run at once on the task pool, their messages shown as a
// run of one step after the other would show them. Nothing here knows what
// the steps compute; each must touch only its own results.
#pragma once

#include <functional>
#include <span>

namespace corv::side_by_side {

// Runs every step on a thread of its own and returns once all have ended.
// What a step writes to standard error on its thread is held, then written
// on the calling thread step after step in the given order, up to the first
// step that an exception escaped: that exception is rethrown here.
void run_steps(std::span<const std::function<void()>> steps);

}  // namespace corv::side_by_side
