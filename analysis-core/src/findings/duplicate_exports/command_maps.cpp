/*
 * Fills the four maps in one pass over the files: a call is keyed from its own record, a handler
 * through the plugin registrations.
 */
#include "findings/duplicate_exports/command_maps.h"

namespace corv::analyzer::findings {

CommandMaps collect_command_maps(const std::vector<snapshot::FileAnalysis>& files) {
    CommandMaps maps;
    // Built from the whole list before the loop, so handler keys do not depend on how far the pass
    // has come.
    const snapshot::PluginRegistrations plugins(files);
    for (const snapshot::FileAnalysis& file : files) {
        for (const snapshot::CommandRef& call : file.command_calls) {
            const std::string key = snapshot::command_site_key(call, false);
            maps.frontend_commands[key].push_back({file.path, call.line, call.name});
            // A site without a payload is skipped here, so positions in the two lists of a key
            // need not line up.
            if (call.payload) maps.frontend_payloads[key].push_back({file.path, call.line, call.payload});
        }
        for (const snapshot::CommandRef& handler : file.command_handlers) {
            const std::string key = plugins.handler_key(file.path, handler);
            maps.backend_commands[key].push_back({file.path, handler.line, handler.name});
            if (handler.payload) maps.backend_payloads[key].push_back({file.path, handler.line, handler.payload});
        }
    }
    return maps;
}

}  // namespace corv::analyzer::findings
