/*
 * Builds the short and the long help page as one string each by walking a single option table, so
 * both list the same options in the same order. A page starts with the shared header, formats the
 * table rows through common helpers for the flag and the bracketed notes, and ends with fixed
 * lines for help and version, which are not in the table. The table is display text: it neither
 * reads the environment nor feeds the parser, so an option changed in parse_args has to be changed
 * here too.
 */
#include "mcp-server/src/entry/help_text.h"

#include <array>
#include <string_view>
#include <vector>

#include "mcp-server/src/entry/options.h"

namespace corv::mcp {
namespace {

// The name shows on both pages, the help text just on the long one.
struct PossibleValue {
    std::string_view name;
    std::string_view help;
};

// One table row. The views do not own their text, so they must point at storage that outlives the
// table, as literals and the constexpr names from options.h do.
struct OptionHelp {
    std::string_view flag;
    std::string_view value_name;
    std::string_view env;
    std::string_view default_value;  // empty: none
    std::string_view short_text;
    std::vector<std::string_view> long_paragraphs;  // empty: the short text
    std::vector<PossibleValue> values;
};

const std::vector<OptionHelp>& option_table() {
    static const std::vector<OptionHelp> table{
        {"--log-level", "LOG_LEVEL", "LOG_LEVEL", "info", "Log level (trace, debug, info, warn, error)", {}, {}},
        {"--transport",
         "TRANSPORT",
         transport_variable,
         "stdio",
         "Which transport the server should expose",
         {"Which transport the server should expose.",
          "`stdio` is the long-standing default for editor and command-line MCP clients. `http` brings up an HTTP "
          "server hosting the streamable-http MCP surface on `--bind`; it is meant for MCP clients that connect over "
          "a TCP socket, for example the `corv watch --http` co-process pattern or a hosted MCP gateway."},
         {{"stdio", "Default: serve MCP over stdio (line-delimited JSON-RPC)"},
          {"http",
           "Serve MCP over streamable-http (HTTP POST + SSE event stream) mounted at `/mcp` on the address from "
           "`--bind`"}}},
        {"--bind",
         "BIND",
         bind_variable,
         "127.0.0.1:5174",
         "Bind address for `--transport http`. Defaults to a loopback-only listener so the server isn't accidentally "
         "exposed to the network",
         {},
         {}},
        {"--root",
         "DIR",
         root_variable,
         "",
         "Pin a default project root for this server instance",
         {"Pin a default project root for this server instance.",
          "When set, tool calls that omit the per-request `project` field resolve against this root instead of the "
          "server's current working directory. The per-request `project` parameter still overrides it, so the server "
          "stays \"universal\" \xE2\x80\x94 `--root` only changes the *default* that empty `project` fields fall back "
          "to.",
          "Used by `corv watch --http`, which spawns this server as a co-process pinned to the watched repo root. "
          "`--project` is an accepted alias so the launcher and operators can use whichever name reads clearer at "
          "the call site."},
         {}},
    };
    return table;
}

constexpr std::string_view header =
    "Universal MCP server for corvane - works with any project\n\nUsage: corvane-mcp [OPTIONS]\n\nOptions:\n";

std::string option_head(const OptionHelp& option) {
    return "      " + std::string(option.flag) + " <" + std::string(option.value_name) + ">";
}

// The result starts with a space so that the short page can append it straight to the option's
// text. For `--transport` with values it is " [env: CORVANE_MCP_TRANSPORT=] [default: stdio]
// [possible values: stdio, http]". An empty default, as for `--root`, leaves its bracket out.
std::string option_notes(const OptionHelp& option, bool with_values) {
    std::string notes = " [env: " + std::string(option.env) + "=]";
    if (!option.default_value.empty()) notes += " [default: " + std::string(option.default_value) + "]";
    if (with_values && !option.values.empty()) {
        notes += " [possible values: ";
        for (std::size_t i = 0; i < option.values.size(); ++i) {
            if (i > 0) notes += ", ";
            notes += option.values[i].name;
        }
        notes += "]";
    }
    return notes;
}

}  // namespace

std::string short_help() {
    std::string text(header);
    for (const OptionHelp& option : option_table()) {
        std::string head = option_head(option);
        // Pads to column 33, but keeps two spaces after a longer head: the indented "--bind
        // <BIND>" has 19 characters and grows to 33, while a head of 40 would grow to 42. The
        // fixed lines below are spaced by hand to the same column.
        head.resize(std::max<std::size_t>(head.size() + 2, 33), ' ');
        text += head + std::string(option.short_text) + option_notes(option, true) + "\n";
    }
    text += "  -h, --help                     Print help (see more with '--help')\n";
    text += "  -V, --version                  Print version\n";
    return text;
}

std::string long_help() {
    constexpr std::string_view indent = "          ";
    std::string text(header);
    for (const OptionHelp& option : option_table()) {
        text += option_head(option) + "\n";
        if (option.long_paragraphs.empty()) {
            text += std::string(indent) + std::string(option.short_text) + "\n";
        } else {
            for (std::size_t i = 0; i < option.long_paragraphs.size(); ++i) {
                // A blank line goes between paragraphs, not before the first. No wrapping is done,
                // so a paragraph stays one output line.
                if (i > 0) text += "\n";
                text += std::string(indent) + std::string(option.long_paragraphs[i]) + "\n";
            }
        }
        if (!option.values.empty()) {
            text += "\n" + std::string(indent) + "Possible values:\n";
            for (const PossibleValue& value : option.values) {
                text += std::string(indent) + "- " + std::string(value.name) + ": " + std::string(value.help) + "\n";
            }
        }
        // The values were just listed with their help, so the notes leave them out. substr(1)
        // relies on the leading space that option_notes writes.
        text += "\n" + std::string(indent) + option_notes(option, false).substr(1) + "\n\n";
    }
    text += "  -h, --help\n          Print help (see a summary with '-h')\n\n";
    text += "  -V, --version\n          Print version\n";
    return text;
}

}  // namespace corv::mcp
