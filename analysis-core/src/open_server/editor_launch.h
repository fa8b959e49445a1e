// Opening a file at a line in the user's editor: the custom template first,
// then the chain of the chosen editor, then the desktop opener. Every
// command is started from an argument vector (never a shell) and waited for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/error/result.h"
#include "open_server/editor_settings.h"

namespace corv::open_server {

// Whether the file was opened. A candidate that cannot be started ends the
// chain with failure; one that exits non-zero hands over to the next.
bool open_in_editor(const std::string& path, std::uint64_t line, const EditorSettings& settings);

// "<program> -g <target>": whether it exited with status 0; an error when it
// could not be started.
Result<bool> run_goto_command(const std::string& program, const std::string& target);

// The template's words with "{file}" and "{line}" filled in, each one
// argument whatever the path holds.
std::vector<std::string> editor_template_words(const std::string& editor_template, const std::string& path,
                                               std::uint64_t line);

}  // namespace corv::open_server
