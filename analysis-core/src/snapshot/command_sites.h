// Command call and handler sites keyed by command name, as the scan gathers
// them and as the findings rebuild them from a snapshot, and the key that
// pairs a frontend name with a backend name across naming styles.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "snapshot/event_aliases.h"
#include "snapshot/file_analysis.h"

namespace corv::snapshot {

// A command call or handler site: the file, the line and the name as
// written there (the same shape as an event site, so the path filters serve
// both).
using CommandSite = EventSite;

// The same site with the payload recorded there.
struct PayloadSite {
    std::string path;
    std::uint64_t line = 0;
    std::optional<std::string> payload;
};

using CommandSiteMap = std::map<std::string, std::vector<CommandSite>>;
using PayloadSiteMap = std::map<std::string, std::vector<PayloadSite>>;

// Lower-case letters and digits only, so getUser, get_user and GetUser all
// give "getuser".
std::string normalize_symbol_name(std::string_view name);

// A plugin's command is keyed "plugin:<plugin>|<key>", so that it pairs
// only with the same plugin's commands; any other command by its key alone.
std::string plugin_command_key(std::string key, const std::optional<std::string>& plugin);

// The key of a call (its name as written) or of a handler (its exposed name,
// else its function name) in the command site maps.
std::string command_site_key(const CommandRef& command, bool handler);

// The plugins that register handlers by name: a file that builds a plugin
// (`tauri::plugin::Builder::new("<p>")`) and lists handlers in its
// `generate_handler!` makes each listed function of its crate a command of
// <p>, wherever in the crate it is defined (`commands::exists`).
class PluginRegistrations {
public:
    explicit PluginRegistrations(const std::vector<FileAnalysis>& files);

    bool empty() const { return crates_.empty(); }

    // The plugin `handler`, defined in the file at `path`, answers for: its
    // own (`#[command(root = "crate")]` in a plugin), else that of the
    // builder of its crate that registers it; none for an app's command.
    const std::optional<std::string>& plugin_of(std::string_view path, const CommandRef& handler) const;

    // `command_site_key` of that handler under that plugin.
    std::string handler_key(std::string_view path, const CommandRef& handler) const;

private:
    struct Registration {
        std::optional<std::string> plugin;
        std::unordered_set<std::string> handlers;
    };
    std::map<std::string, Registration, std::less<>> crates_;  // by crate folder
};
bool is_plugin_command_key(std::string_view key);

// Whether a plugin call (`call_key`, "plugin:<p>|<command>") is the
// project's to answer: some handler of `handler_keys` (command keys, as
// texts or as the keys of a map's entries) belongs to plugin <p>. A call of a
// plugin none of whose handlers is in the project is the plugin's own.
template <class Keys>
bool plugin_has_handlers(std::string_view call_key, const Keys& handler_keys) {
    const std::string_view prefix = call_key.substr(0, call_key.find('|') + 1);
    for (const auto& entry : handler_keys) {
        const std::string_view key = [&]() -> std::string_view {
            if constexpr (std::is_convertible_v<decltype(entry), std::string_view>) {
                return entry;
            } else {
                return entry.first;
            }
        }();
        if (key.starts_with(prefix)) return true;
    }
    return false;
}

// The name a command is dispatched under, as the Tauri runtime matches a
// call with a handler: a camelCase call reaches its snake_case function
// (`isAbsolute` -> is_absolute, `getURL` -> get_url, `GetUser` -> get_user);
// every other character is kept, so `get-user` or `getuser` reach no
// `get_user`, and no suffix such as "_command" is ever dropped.
std::string tauri_command_form(std::string_view name);

// The form two command keys pair on: `tauri_command_form` of the name,
// behind the plugin prefix when the key has one.
std::string command_pairing_form(std::string_view key);

// The pairing forms of every handler that some file's `generate_handler!`
// list registers (macros may generate the handler itself), under the plugin
// of that file's handlers when they have one.
std::unordered_set<std::string> registered_handler_forms(const std::vector<FileAnalysis>& files);

// camelCase -> camel_case: each ASCII capital lowered and, unless it starts
// the text, preceded by "_"; every other byte kept. A snake-case name stays
// as it is.
std::string snake_form(std::string_view name);

}  // namespace corv::snapshot
