// The line an exception escaping a tool body or the route leaves on stderr.
// Serving goes on; a C++ exception carries no source location, so the line
// has none. A message naming a broken pipe means the client is gone: the
// process then ends at once with status 0.
#pragma once

#include <string_view>

namespace corv::mcp {

void report_panic(std::string_view what);

// Writes one whole line to stderr; a failure is ignored (stderr is the last
// place anything could be said).
void write_stderr_line(std::string_view line);

}  // namespace corv::mcp
