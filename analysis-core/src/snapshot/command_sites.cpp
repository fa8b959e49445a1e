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

std::string command_site_key(const CommandRef& command, bool handler) {
    return plugin_command_key(handler ? command.exposed_name.value_or(command.name) : command.name, command.plugin_name);
}

std::string tauri_command_form(std::string_view name) {
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto lower_or_digit = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    std::string form;
    form.reserve(name.size() + 4);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (!upper(c)) {
            form.push_back(c);
            continue;
        }
        // A word starts at a capital after a lower-case letter or digit, or
        // at the last capital of an acronym that a lower-case letter follows.
        const bool after_word = i > 0 && lower_or_digit(name[i - 1]);
        const bool ends_acronym = i > 0 && upper(name[i - 1]) && i + 1 < name.size() && name[i + 1] >= 'a' &&
                                  name[i + 1] <= 'z';
        if ((after_word || ends_acronym) && form.back() != '_') form.push_back('_');
        form.push_back(static_cast<char>(c - 'A' + 'a'));
    }
    return form;
}

std::string command_pairing_form(std::string_view key) {
    if (!is_plugin_command_key(key)) return tauri_command_form(key);
    const std::size_t bar = key.find('|');
    return std::string(key.substr(0, bar + 1)) + tauri_command_form(key.substr(bar + 1));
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
