// Ending the processes this server started and has not reaped (the outside
// memory tool's server, a git command still running) when the server itself
// ends: a composition left behind at its deadline would otherwise leave its
// child running after the server is gone. Our children are found by their
// parent pid in /proc, so nothing but our own processes is signalled.
#pragma once

#include <chrono>

namespace corv::mcp {

// SIGTERM to each child (to its whole group when it leads one), SIGKILL to
// those still running after `grace`.
void end_child_processes(std::chrono::milliseconds grace = std::chrono::milliseconds(500));

}  // namespace corv::mcp
