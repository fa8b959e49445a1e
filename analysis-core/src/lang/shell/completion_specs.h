// The functions that completion specs name: zsh `_arguments`/`compadd`
// actions (`:enc:_tool_encodings`) and `compdef name`, bash `complete -F
// name`, fish `complete -a '(name)'` and `-n 'name'`. The shell calls them,
// not the script, so they are used names. A spec may sit in a shell script
// or in another language's string literal that writes one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corv::lang::shell {

// Appends the function names the completion specs in `text` name, in order
// met (duplicates kept); text without a completion command adds nothing.
void collect_completion_functions(std::string_view text, std::vector<std::string>& names);

}  // namespace corv::lang::shell
