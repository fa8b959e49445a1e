// Entry of corvane-mcp, the MCP server.
#include "mcp-server/src/entry/run_server.h"

int main(int argc, char** argv) { return corv::mcp::run_server(argc, argv); }
