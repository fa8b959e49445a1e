/*
 * Declares the options with CLI11, parses argv once and returns either the options or the texts
 * and status to end with. Nothing is printed and the process is not ended here; both are left to
 * the caller. The library writes into the Parser that make_parser built, and its values are copied
 * out only after a successful parse.
 */
#include "language-server/src/process/command_line.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <string_view>

#include "common/text/utf8.h"
#include "language-server/src/protocol/capabilities.h"

namespace corv::lsp::process {

namespace {

constexpr std::string_view kRootHelp = "Pin the LSP workspace root at startup";
constexpr std::string_view kRootLongHelp =
    "Pin the LSP workspace root at startup.\n\nWhen set, the server adopts this directory as its workspace root "
    "immediately — before, and regardless of, the LSP `initialize` handshake's `rootUri`. Used by `corv watch --lsp`, "
    "which spawns this server as a co-process that may never receive a client `initialize`. Without `--root`, the "
    "workspace root is discovered from `initialize` exactly as before (backward compatible).";
constexpr std::string_view kUsage = "Usage: corvane-lsp [OPTIONS]";

// The flags hold references to args, root and long_help, so a Parser must stay at one address
// while `app` is in use; make_parser therefore hands it out behind a pointer.
struct Parser {
    std::unique_ptr<CLI::App> app;
    Args args;
    std::string root;
    bool long_help = false;
};

std::unique_ptr<Parser> make_parser(bool long_help_texts) {
    auto parser = std::make_unique<Parser>();
    parser->app = std::make_unique<CLI::App>("Language Server Protocol server for Corvane", "corvane-lsp");
    CLI::App& app = *parser->app;
    // Naming just -h replaces the library's default pair of -h and --help. That leaves --help free
    // for the flag added below, which would otherwise throw because the name is taken.
    app.set_help_flag("-h", "Print help (see more with '--help')");
    app.set_version_flag("-V,--version", "corvane-lsp " + std::string(protocol::kServerVersion), "Print version");
    app.add_flag("--debug", parser->args.debug, "Enable debug logging for the LSP server");
    app.add_flag("--stdio", parser->args.stdio,
                 "Use stdio transport (default and only transport). Accepted as a no-op for compatibility with LSP "
                 "clients — notably `vscode-languageclient`, which always appends `--stdio` for stdio transport");
    app.add_flag("--capabilities", parser->args.capabilities,
                 "Print the server initialize result, including capabilities, as JSON and exit");
    app.add_option("--root", parser->root, std::string(long_help_texts ? kRootLongHelp : kRootHelp))
        ->type_name("<DIR>");
    app.add_flag("--help", parser->long_help, "Print help");
    return parser;
}

}  // namespace

std::variant<Args, CommandLineExit> parse_command_line(int argc, char** argv) {
    auto parser = make_parser(false);
    try {
        // The help and version signals derive from ParseError, so their handlers must come first;
        // otherwise they would be reported as errors with status 2.
        parser->app->parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return CommandLineExit{parser->app->help(), "", 0};
    } catch (const CLI::CallForVersion&) {
        return CommandLineExit{"corvane-lsp " + std::string(protocol::kServerVersion) + "\n", "", 0};
    } catch (const CLI::ParseError& error) {
        return CommandLineExit{"", "error: " + std::string(error.what()) + "\n\n" + std::string(kUsage) +
                                       "\n\nFor more information, try '--help'.\n",
                               2};
    }
    // --help is an ordinary flag, looked at only once the whole line has parsed, so `--help
    // --bogus` ends with status 2.
    if (parser->long_help) return CommandLineExit{make_parser(true)->app->help(), "", 0};
    Args args = parser->args;
    // The count tells an absent --root from one given with an empty value.
    if (parser->app->count("--root") > 0) args.root = text::from_utf8_lossy(parser->root);
    return args;
}

}  // namespace corv::lsp::process
