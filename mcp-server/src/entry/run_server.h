// The process level of corvane-mcp: options, the default root, logging, the
// chosen transport, and the exit status with at most one line on stderr.
#pragma once

namespace corv::mcp {

int run_server(int argc, char** argv);

}  // namespace corv::mcp
