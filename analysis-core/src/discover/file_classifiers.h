// Path and name rules that classify a file: test and generated code,
// resource kinds (workflow, locale, doc, config, resource), language names
// by extension or file name, Makefile names and "#!" lines. They work on
// plain text with ASCII lower-casing; no regular expressions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corv::analyzer {

// Test code for the dead-export, cycle and report passes (broad rule).
bool is_test_path(std::string_view path);
// Test code for a record's `is_test` and kind "test" (narrow rule); `lowered`
// has its ASCII letters lower-cased already.
bool looks_like_test_file(std::string_view lowered);
bool looks_like_generated_file(std::string_view lowered);
bool looks_like_story_file(std::string_view lowered);
bool looks_like_config_file(std::string_view lowered);

// "workflow", "locale", "doc", "config", "resource", or nothing.
std::optional<std::string> classify_resource_path(std::string_view path);

// The record's `kind`: generated, test, story, the resource kind, config or
// code, in that order of precedence, on the root-relative path.
std::string classify_file_kind(std::string_view relative_path);

// Language name of a lower-cased extension ("ts", "js", "shell", ...).
std::string language_for_extension(std::string_view extension);
// Language name of a file name ("make" for Makefiles, "config" for the
// ignore files), else empty.
std::string language_for_filename(std::string_view file_name);

bool is_makefile_name(std::string_view file_name);
// Exactly one of the four Makefile names (no .mk/.make suffix rule).
bool is_exact_makefile_name(std::string_view file_name);

// The real extension of a file name: the text after its last "." (not a
// leading one), lower-cased; nothing when there is none, it is empty or it
// is not valid UTF-8.
std::optional<std::string> real_extension(std::string_view file_name);

// Whether the "#!" line of `text` names a shell.
bool detect_shell_shebang(std::string_view text);
// "sh", "js", "rb" or "py" for the interpreter a "#!" line names.
std::optional<std::string> shebang_extension(std::string_view line);

}  // namespace corv::analyzer
