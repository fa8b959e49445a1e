// The command words of a shell script: the keywords and builtins that are
// never recorded as commands, and the routine that collects the others once
// each, in the order first met. Picking words out of a line is the
// analyser's business, not this file's.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace corv::lang::shell {

inline constexpr std::array<std::string_view, 50> shell_non_command_words = {
    "bg",      "cd",      "do",      "fi",      "if",      "in",       "for",      "pwd",     "set",
    "case",    "done",    "echo",    "elif",    "else",    "esac",     "eval",     "exec",    "exit",
    "hash",    "read",    "test",    "then",    "time",    "trap",     "true",     "type",    "wait",
    "alias",   "break",   "false",   "local",   "shift",   "umask",    "unset",    "until",   "while",
    "export",  "printf",  "return",  "select",  "source",  "ulimit",   "command",  "declare", "getopts",
    "typeset", "unalias", "continue", "function", "readonly"};

// Exact, case-sensitive membership.
bool is_shell_non_command_word(std::string_view word);

// Appends `word` unless it is empty, a non-command word or already listed.
void record_shell_command(std::string_view word, std::vector<std::string>& commands);

}  // namespace corv::lang::shell
