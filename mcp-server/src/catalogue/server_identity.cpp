/*
 * Composes the answer to `initialize` as one JSON object and keeps it for the life of the process.
 * The fixed texts come from the header's version constants, the instructions below and a website
 * address set by macro. The object is built on the first call, and later calls get a reference to
 * the same one.
 */
#include "mcp-server/src/catalogue/server_identity.h"

#include <string>

namespace corv::mcp {
namespace {

// Adjacent literals are joined into one text, so a line ends only where \n is written. The tool
// names, their arguments and the count of ten are typed by hand: a change in the catalogue has to
// be repeated here.
constexpr std::string_view instructions =
    "Corvane MCP provides one sharp agent surface: 10 tools, not a mirrored CLI.\n"
    "\n"
    "START:\n"
    "- context(project, format?) - Complete Agent Context Pack: structural + runtime semantics + risk + action + "
    "optional SORREL memory + authority labels. Pretty JSON by default; use format='markdown' for operator-readable "
    "context.\n"
    "\n"
    "MAP TOOLS:\n"
    "- repo-view(project) - Overview: files, LOC, languages, health, top hubs.\n"
    "- focus(directory) - Understand a module. Files, internal edges, external deps.\n"
    "- slice(file) - Before modifying. File + dependencies + consumers in one call.\n"
    "- find(name) - Before creating. Symbol search with regex. Modes: symbols, who-imports, where-symbol, tagmap, "
    "crowd, literal (exact identifier-boundary truth scan, at parity with `corv occurrences`).\n"
    "- impact(file) - Before deleting. Direct + transitive consumers (blast radius).\n"
    "- tree(project) - Directory structure with LOC counts.\n"
    "- follow(scope) - Pursue signals: dead, cycles, twins, hotspots, trace, commands, events, pipelines.\n"
    "\n"
    "SILENCER SURFACE:\n"
    "- suppressions(project, kinds?) - Source-side silencer inventory: Rust #[allow(...)], Rust #[ignore], Rust "
    "unsafe { ... } (env-var boilerplate split out), Semgrep nosemgrep, TypeScript @ts-ignore, ESLint "
    "eslint-disable, Python # noqa, Python # type: ignore, Shell # shellcheck disable.\n"
    "\n"
    "POLARIZATION GATE:\n"
    "- prism(task=[a, b, ...]) - Score conceptual smear across task framings. Emits corvane.prism.v1 JSON for "
    "quillon gating.\n"
    "\n"
    "Reports such as health/findings/audit/coverage stay in the `corv` CLI, not the MCP tool list.\n"
    "All tools accept 'project' parameter (default: current dir).\n"
    "First use auto-scans if no snapshot exists.";

}  // namespace

const nlohmann::json& initialize_result() {
    // A local static is initialised once even when several threads arrive together, and being
    // const it can then be shared without a lock.
    static const nlohmann::json result = [] {
        nlohmann::json info = {{"name", "corvane"},
                               {"title", "Corvane MCP Server"},
                               {"version", std::string(server_version)},
                               {"description", "Structural code intelligence for AI agents"}};
        const std::string website = CORVANE_WEBSITE_URL;
        // The key is left out when no address is configured, so a client never receives an empty
        // one.
        if (!website.empty()) info["websiteUrl"] = website;
        // The doubled braces matter: {{"listChanged", true}} becomes an object with one key, while
        // {"listChanged", true} would become an array of two values.
        return nlohmann::json{{"protocolVersion", std::string(protocol_version)},
                              {"capabilities", {{"tools", {{"listChanged", true}}}}},
                              {"serverInfo", std::move(info)},
                              {"instructions", std::string(instructions)}};
    }();
    return result;
}

}  // namespace corv::mcp
