/*
 * Tests words against the fixed list and gathers the rest in the caller's vector.
 */
#include "lang/shell/command_words.h"

#include <algorithm>

#include "common/text/matching.h"

namespace corv::lang::shell {

bool is_shell_non_command_word(std::string_view word) { return text::is_one_of(word, shell_non_command_words); }

void record_shell_command(std::string_view word, std::vector<std::string>& commands) {
    if (word.empty() || is_shell_non_command_word(word)) return;
    // A linear search over the vector itself keeps first-met order without a second container.
    if (std::find(commands.begin(), commands.end(), word) != commands.end()) return;
    commands.emplace_back(word);
}

}  // namespace corv::lang::shell
