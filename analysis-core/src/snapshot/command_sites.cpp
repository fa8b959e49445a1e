/*
 * Turns command names into the string keys and pairing forms that let a frontend call meet its
 * backend handler. Keys come from plugin_command_key, which puts a plugin's commands in a
 * namespace of their own; command_pairing_form then folds the naming style of the name part and
 * leaves that namespace alone. PluginRegistrations is filled once from the file records and
 * afterwards only read, to find the plugin of a handler that names none itself.
 */
#include "snapshot/command_sites.h"

#include "common/text/unicode.h"
#include "common/text/utf8.h"

namespace corv::snapshot {

std::string normalize_symbol_name(std::string_view name) { return text::lower_alphanumerics(name); }

namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

// The folder of the crate a Rust file belongs to: the part of its path before
// its last "src" folder ("plugins/fs-extra/" for
// "plugins/fs-extra/src/commands/exists.rs"), else its own folder.
std::string_view crate_folder(std::string_view path) {
    // The + 1 keeps the closing slash, so a folder is a complete prefix. With rfind the innermost
    // crate wins: "src/a/src/b.rs" gives "src/a/".
    if (const std::size_t src = path.rfind("/src/"); src != std::string_view::npos) return path.substr(0, src + 1);
    // A crate at the scan root has the empty folder as its key, and so does a file with no slash
    // in its path.
    if (path.starts_with("src/")) return path.substr(0, 0);
    const std::size_t slash = path.rfind('/');
    return path.substr(0, slash == std::string_view::npos ? 0 : slash + 1);
}

// A handler's key under `plugin`: its exposed name, else its function name.
std::string handler_site_key(const CommandRef& handler, const std::optional<std::string>& plugin) {
    return plugin_command_key(handler.exposed_name.value_or(handler.name), plugin);
}

}  // namespace

std::string plugin_command_key(std::string key, const std::optional<std::string>& plugin) {
    if (!plugin) return key;
    return std::string(kPluginPrefix) + *plugin + "|" + key;
}

bool is_plugin_command_key(std::string_view key) {
    return key.starts_with(kPluginPrefix) && key.find('|') != std::string_view::npos;
}

std::string command_site_key(const CommandRef& command, bool handler) {
    return handler ? handler_site_key(command, command.plugin_name) : plugin_command_key(command.name, command.plugin_name);
}

PluginRegistrations::PluginRegistrations(const std::vector<FileAnalysis>& files) {
    for (const FileAnalysis& file : files) {
        if (!file.tauri_plugin_builder) continue;
        // Files of one crate share an entry: their handler lists are merged, while the plugin name
        // is that of the last builder file in input order.
        Registration& registration = crates_[std::string(crate_folder(file.path))];
        registration.plugin = file.tauri_plugin_builder;
        registration.handlers.insert(file.tauri_registered_handlers.begin(), file.tauri_registered_handlers.end());
    }
}

// The result refers either into `handler` or into this object, so it must not outlive them.
const std::optional<std::string>& PluginRegistrations::plugin_of(std::string_view path,
                                                                 const CommandRef& handler) const {
    if (handler.plugin_name || crates_.empty()) return handler.plugin_name;
    const auto crate = crates_.find(crate_folder(path));
    // The lookup uses the function name, since that is what the registered list holds; the exposed
    // name matters only later, in the key.
    if (crate == crates_.end() || !crate->second.handlers.contains(handler.name)) return handler.plugin_name;
    return crate->second.plugin;
}

std::string PluginRegistrations::handler_key(std::string_view path, const CommandRef& handler) const {
    return handler_site_key(handler, plugin_of(path, handler));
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
        // In "getURLPath" the U follows a lower-case letter and P stands between L and "a", so
        // both open a word, giving "get_url_path"; R and L meet neither condition.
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
    // Only the part after the bar is folded: "plugin:fs-extra|isAbsolute" becomes
    // "plugin:fs-extra|is_absolute".
    return std::string(key.substr(0, bar + 1)) + tauri_command_form(key.substr(bar + 1));
}

std::unordered_set<std::string> registered_handler_forms(const std::vector<FileAnalysis>& files) {
    std::unordered_set<std::string> forms;
    for (const FileAnalysis& file : files) {
        if (file.tauri_registered_handlers.empty()) continue;
        std::optional<std::string> plugin = file.tauri_plugin_builder;
        for (const CommandRef& handler : file.command_handlers) {
            // The builder's name comes first; without one, the first handler in the file that
            // names a plugin decides for the whole list.
            if (!plugin && handler.plugin_name) plugin = handler.plugin_name;
        }
        for (std::string_view name : file.tauri_registered_handlers) {
            forms.insert(command_pairing_form(plugin_command_key(std::string(name), plugin)));
        }
    }
    return forms;
}

// Unlike tauri_command_form this splits acronyms letter by letter: "getURL" gives "get_u_r_l", not
// "get_url".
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
