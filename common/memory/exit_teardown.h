// The end of a short-lived program without waiting for its memory to be
// given back. At exit the kernel unmaps the whole address space before the
// parent learns that the program ended: 5-10 ms for a small scan, tens of ms
// after a large one. A child started just before the end shares the address
// space and holds it while the program exits, so that the unmapping happens
// in the child, after the program's end has been reported.
#pragma once

namespace corv::memory {

// Starts the child that holds the address space until every thread of this
// process has ended; for `main`, as the last step before it returns. The
// child closes every descriptor it was given but the end of a pipe that
// tells it when, starts with every signal blocked and runs nothing else.
// Without the child (it could not be started) the exit frees the memory as
// before.
void hand_exit_teardown_to_child();

}  // namespace corv::memory
