// The sections of `follow` that read the Tauri bridges of a snapshot, each
// selected only by its own scope: one-sided events, commands without a
// handler and handlers nobody calls, one handler traced by name, and the
// pipeline summary of `corv pipelines`.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "snapshot/snapshot.h"

namespace corv::mcp {

nlohmann::json events_section(const snapshot::Snapshot& snapshot, std::uint64_t limit);

// Every missing and every unused handler: the limit does not apply.
nlohmann::json commands_section(const snapshot::Snapshot& snapshot);

// The first `limit` bridges whose lower-cased name contains the lower-cased
// `handler` (an empty one matches every bridge).
nlohmann::json trace_section(const snapshot::Snapshot& snapshot, const std::string& handler, std::uint64_t limit);

nlohmann::json pipelines_section(const snapshot::Snapshot& snapshot);

// The whole answer of the trace scope without a handler.
std::string trace_without_handler_text();

}  // namespace corv::mcp
