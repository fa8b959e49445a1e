// The command line of corvane-lsp: --debug, --stdio (accepted, no effect),
// --capabilities and --root <DIR>; -h prints the short help, --help the
// long one, -V/--version the version. Every parser error, whatever code
// the parser gives it, ends with status 2, its message and the usage on
// standard error.
#pragma once

#include <optional>
#include <string>
#include <variant>

namespace corv::lsp::process {

struct Args {
    bool debug = false;
    bool stdio = false;
    bool capabilities = false;
    // Bytes that are not UTF-8 replaced by U+FFFD.
    std::optional<std::string> root;
};

// The program ends here: the text for each stream and the status.
struct CommandLineExit {
    std::string stdout_text;
    std::string stderr_text;
    int status = 0;
};

std::variant<Args, CommandLineExit> parse_command_line(int argc, char** argv);

}  // namespace corv::lsp::process
