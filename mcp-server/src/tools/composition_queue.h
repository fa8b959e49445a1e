// Context compositions, one project at a time: a composition waits for the
// earlier ones of its project, then runs on a thread of its own, so that the
// call that asked for it can stop waiting at its deadline while the work
// finishes in the background (keeping the snapshot cache consistent). A
// composition whose caller stopped waiting before its turn never starts.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "mcp-server/src/tools/tool_answer.h"

namespace corv::mcp {

// Queues `compose` behind the compositions of `project` and waits until it
// has given its answer or `deadline` has come; nothing at the deadline.
std::optional<ToolAnswer> compose_within(const std::string& project, std::function<ToolAnswer()> compose,
                                         std::chrono::steady_clock::time_point deadline);

}  // namespace corv::mcp
