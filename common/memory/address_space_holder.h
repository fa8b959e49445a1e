// The exit of a process that has made a large heap does not end until the
// system has taken back every page of it: well over a hundred milliseconds
// for a run's records and texts, all spent after the last output, while the
// caller waits. A program about to end can leave that to a holder: a child
// that shares the address space, and nothing else, and ends as soon as this
// process has ended, so that the pages are taken back in the holder's exit,
// which nobody waits for.
#pragma once

namespace corv::memory {

// Starts the holder; for `main` only, just before it returns. Without a
// holder (it could not be started) the exit frees the pages itself, as usual.
void hold_address_space_past_exit();

}  // namespace corv::memory
