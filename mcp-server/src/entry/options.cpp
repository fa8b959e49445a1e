/*
 * Maps the command line and its environment twins onto Args with CLI11, or onto an EarlyExit
 * holding the text and status to end with. Parse errors are handled before the help and version
 * flags, so a bad value beside `--help` still ends with status 2.
 */
#include "mcp-server/src/entry/options.h"

#include <CLI/CLI.hpp>

#include "mcp-server/src/catalogue/server_identity.h"
#include "mcp-server/src/entry/help_text.h"

namespace corv::mcp {

std::variant<Args, EarlyExit> parse_args(const std::vector<std::string>& argv) {
    Args args;
    std::string transport = "stdio";
    bool short_help_wanted = false;
    bool long_help_wanted = false;
    bool version_wanted = false;

    CLI::App app{"Universal MCP server for corvane - works with any project", "corvane-mcp"};
    // Removes CLI11's built-in help flag, which would otherwise claim both spellings; here `-h`
    // and `--help` print different pages.
    app.set_help_flag();
    app.add_flag("-h", short_help_wanted);
    app.add_flag("--help", long_help_wanted);
    app.add_flag("-V,--version", version_wanted);
    app.add_option("--log-level", args.log_level)->envname("LOG_LEVEL");
    app.add_option("--transport", transport)->envname(std::string(transport_variable))->check(CLI::IsMember({"stdio", "http"}));
    app.add_option("--bind", args.bind)->envname(std::string(bind_variable));
    std::string root_text;
    std::string project_text;
    CLI::Option* root = app.add_option("--root", root_text)->envname(std::string(root_variable));
    // The hidden alias: no option line names it. Given on the command line it
    // beats the root from the environment.
    CLI::Option* project = app.add_option("--project", project_text)->group("");

    // CLI11 expects a vector in reverse order. The end is moved back by one to drop the program
    // name, unless argv is empty.
    std::vector<std::string> reversed(argv.rbegin(), argv.rend() - (argv.empty() ? 0 : 1));
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        return EarlyExit{2, "", std::string(error.what()) + "\n"};
    }
    if (short_help_wanted) return EarlyExit{0, short_help(), ""};
    if (long_help_wanted) return EarlyExit{0, long_help(), ""};
    if (version_wanted) return EarlyExit{0, "corvane-mcp " + std::string(server_version) + "\n", ""};
    // An option filled from the environment also has a count above zero, so testing `--project`
    // first is what lets it beat CORVANE_MCP_ROOT. It beats a `--root` on the command line too.
    if (project->count() > 0) args.root = project_text;
    else if (root->count() > 0) args.root = root_text;
    args.transport = transport == "http" ? Transport::http : Transport::stdio;
    return args;
}

}  // namespace corv::mcp
