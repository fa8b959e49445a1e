// MCP over streamable HTTP at "/mcp" plus the context-pack route
// "/context_pack", on the `--bind` address.
#pragma once

#include <string>

#include "common/error/result.h"

namespace corv::mcp {

class ProtocolOutput;
class WorkerPool;

// Returns after a graceful shutdown (SIGINT or SIGTERM), or with the bind or
// serve error.
Result<void> serve_http(const std::string& bind, ProtocolOutput& output, WorkerPool& pool);

}  // namespace corv::mcp
