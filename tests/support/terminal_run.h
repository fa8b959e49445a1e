// Runs a program of this build with stderr on a pseudo-terminal, as a person
// at a terminal meets it: stdout goes to a file, stdin is /dev/null.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corv::testing {

struct TerminalRun {
    std::string terminal_text;  // what reached stderr, the terminal
    std::string stdout_text;
    int status = -1;  // 128 + the signal number when a signal ended it
};

// `env` (name, value) pairs replace the inherited variables of those names;
// HOME and XDG_CACHE_HOME point into a scratch directory unless `env` sets
// them. The terminal is raw: no line-end translation.
TerminalRun run_on_terminal(std::string_view program, const std::vector<std::string>& args,
                            const std::filesystem::path& cwd,
                            const std::vector<std::pair<std::string, std::string>>& env);

}  // namespace corv::testing
