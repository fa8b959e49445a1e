// Which top-level member of the snapshot a jq filter can read. A filter that
// starts with one member's path (`.metadata`, `.files[0].path?`) and either
// ends there or pipes it on never sees the rest of the document, so only
// that member needs building into engine values. Any other form (`,`, `as`,
// `|=`, `//`, a leading `def`, `..`) may read the whole document.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corv::analyzer {

// The member's name, or nothing when the filter may read more than it.
std::optional<std::string> sole_top_level_member(std::string_view filter);

// Where the filter's next token starts at or after `at`: blanks and
// `#` comments skipped.
std::size_t next_token_at(std::string_view filter, std::size_t at);

}  // namespace corv::analyzer
