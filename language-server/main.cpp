// Entry of corvane-lsp: the command line, then either the printed
// capabilities document or the language server over standard streams.
#include <string>
#include <variant>

#include "language-server/src/process/command_line.h"
#include "language-server/src/process/guarded.h"
#include "language-server/src/process/logging.h"
#include "language-server/src/protocol/capabilities.h"
#include "language-server/src/server.h"
#include "platform/process_setup.h"
#include "platform/stdio.h"
#include "syntax-extractors/src/extractor_language.h"

namespace {

using namespace corv;

// Help and version texts; a closed standard output is a quiet end.
int print_and_exit(const lsp::process::CommandLineExit& exit) {
    try {
        if (!exit.stdout_text.empty()) platform::write_stdout(exit.stdout_text);
        if (!exit.stderr_text.empty()) platform::write_stderr(exit.stderr_text);
        platform::flush_stdout();
    } catch (const platform::FatalError& error) {
        if (!lsp::process::is_broken_pipe(error.what())) throw;
    }
    return exit.status;
}

// Its own write failure is this mode's one error: status 1, not the quiet
// end a broken pipe gets elsewhere.
int print_capabilities() {
    const auto document =
        lsp::protocol::initialize_result(lsp::protocol::describe_live_ast_capability(syntax::extractor_languages()), false);
    try {
        platform::write_stdout(document.dump(2) + "\n");
        platform::flush_stdout();
    } catch (const platform::FatalError& error) {
        platform::write_stderr(std::string("[corvane-lsp] Failed to print capabilities: ") + error.what() + "\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    platform::prepare_process();
    auto parsed = lsp::process::parse_command_line(argc, argv);
    if (const auto* exit = std::get_if<lsp::process::CommandLineExit>(&parsed)) return print_and_exit(*exit);
    const lsp::process::Args& args = std::get<lsp::process::Args>(parsed);
    if (args.capabilities) return print_capabilities();

    lsp::logs::install(args.debug);
    lsp::logs::core().debug("corvane-lsp starting (stdio transport) stdio={}", args.stdio);
    int status = 0;
    const auto failure = lsp::process::run_guarded([&] { status = lsp::run_language_server(args.root); });
    return failure ? 101 : status;
}
