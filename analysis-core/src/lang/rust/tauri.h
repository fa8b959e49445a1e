// The Rust passes for Tauri backends: the plugin a file belongs to, command
// handlers (functions under `#[tauri::command]`, `#[command]` or a configured
// command macro) and the handlers registered with `generate_handler![...]`.
// Frontend calls are joined with these later, by the snapshot's bridges.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/regex/regex.h"
#include "common/text/line_index.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::rust {

// The Tauri plugin of a file: its `#![plugin(identifier = "...")]`, else a
// plugin name read from its path ("tauri-plugin-<name>", "plugins/<name>/",
// ".../<name>/plugin.rs"), with "-" turned into "_".
std::optional<std::string> plugin_name_of(std::string_view source, std::string_view path);

// Appends the command handlers; `custom_macros` is the pattern for configured
// command macros (may be null). `lines` indexes `source`.
void add_command_handlers(std::string_view source, const text::LineIndex& lines,
                          const std::optional<std::string>& plugin_name, const regex::Regex* custom_macros,
                          snapshot::FileAnalysis& record);

// Appends the function names listed in `generate_handler!` lists, each once.
void add_registered_handlers(std::string_view source, snapshot::FileAnalysis& record);

// Records the name given to a plugin builder (`Builder::new("<p>")`) in a
// file that registers handlers; `masked` is the source without comments.
void set_plugin_builder(std::string_view masked, snapshot::FileAnalysis& record);

}  // namespace corv::lang::rust
