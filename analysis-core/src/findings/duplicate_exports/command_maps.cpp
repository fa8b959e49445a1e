#include "findings/duplicate_exports/command_maps.h"

namespace corv::analyzer::findings {

std::string normalize_command_name(std::string_view name) {
    constexpr std::string_view suffix = "_command";
    if (name.ends_with(suffix)) name.remove_suffix(suffix.size());
    return std::string(name);
}

CommandMaps collect_command_maps(const std::vector<snapshot::FileAnalysis>& files) {
    CommandMaps maps;
    for (const snapshot::FileAnalysis& file : files) {
        for (const snapshot::CommandRef& call : file.command_calls) {
            const std::string key = snapshot::plugin_command_key(normalize_command_name(call.name), call.plugin_name);
            maps.frontend_commands[key].push_back({file.path, call.line, call.name});
            if (call.payload) maps.frontend_payloads[key].push_back({file.path, call.line, call.payload});
        }
        for (const snapshot::CommandRef& handler : file.command_handlers) {
            const std::string key = snapshot::plugin_command_key(
                normalize_command_name(handler.exposed_name.value_or(handler.name)), handler.plugin_name);
            maps.backend_commands[key].push_back({file.path, handler.line, handler.name});
            if (handler.payload) maps.backend_payloads[key].push_back({file.path, handler.line, handler.payload});
        }
    }
    return maps;
}

}  // namespace corv::analyzer::findings
