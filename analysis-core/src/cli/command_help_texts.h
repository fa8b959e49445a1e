// The usage block of each command, printed by `corv help <word>` and
// `corv <word> --help`.
#pragma once

#include <optional>
#include <string_view>

namespace corv::cli {

// Exact, case-sensitive lookup. Of the aliases only `unused`, `p` and
// `envtruth` have a block; `help` has none. The
// blocks end without a line end.
std::optional<std::string_view> lookup_command_help(std::string_view word);

}  // namespace corv::cli
