#include "snapshot/command_sites.h"

#include "common/text/unicode.h"
#include "common/text/utf8.h"

namespace corv::snapshot {

std::string normalize_symbol_name(std::string_view name) { return text::lower_alphanumerics(name); }

namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

}  // namespace

std::string plugin_command_key(std::string key, const std::optional<std::string>& plugin) {
    if (!plugin) return key;
    return std::string(kPluginPrefix) + *plugin + "|" + key;
}

bool is_plugin_command_key(std::string_view key) {
    return key.starts_with(kPluginPrefix) && key.find('|') != std::string_view::npos;
}

std::string command_pairing_form(std::string_view key) {
    if (!is_plugin_command_key(key)) return normalize_symbol_name(key);
    const std::size_t bar = key.find('|');
    return std::string(key.substr(0, bar + 1)) + normalize_symbol_name(key.substr(bar + 1));
}

std::unordered_set<std::string> registered_handler_forms(const std::vector<FileAnalysis>& files) {
    std::unordered_set<std::string> forms;
    for (const FileAnalysis& file : files) {
        if (file.tauri_registered_handlers.empty()) continue;
        std::optional<std::string> plugin;
        for (const CommandRef& handler : file.command_handlers) {
            if (handler.plugin_name) plugin = handler.plugin_name;
        }
        for (std::string_view name : file.tauri_registered_handlers) {
            forms.insert(command_pairing_form(plugin_command_key(std::string(name), plugin)));
            for (std::string_view suffix : {std::string_view("_command"), std::string_view("_cmd")}) {
                if (name.ends_with(suffix) && name.size() > suffix.size()) {
                    const std::string bare(name.substr(0, name.size() - suffix.size()));
                    forms.insert(command_pairing_form(plugin_command_key(bare, plugin)));
                }
            }
        }
    }
    return forms;
}

std::string snake_form(std::string_view name) {
    std::string snake;
    snake.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c >= 'A' && c <= 'Z') {
            if (i > 0) snake.push_back('_');
            snake.push_back(static_cast<char>(c - 'A' + 'a'));
        } else {
            snake.push_back(c);
        }
    }
    return snake;
}

}  // namespace corv::snapshot
