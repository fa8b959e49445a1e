// Assembles the language server around one Backend: the protocol
// handlers, the fifteen custom methods behind the request gateway, and the
// session over standard input and a private duplicate of standard output.
#pragma once

#include <optional>
#include <string>

namespace corv::lsp {

// Serves until `exit` or the end of input; the process status (0).
int run_language_server(std::optional<std::string> pinned_root);

}  // namespace corv::lsp
