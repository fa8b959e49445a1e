// Which part of the snapshot a jq filter can read. A filter that starts with
// one member's path (`.metadata`, `.files[0].path?`), alone or collected
// (`[.files[].path]`), and either ends there or pipes it on never sees the
// rest of the document, so only that member needs building into engine
// values; when the path goes on from the member's elements to one member of
// theirs (`.files[].path`), only that member of each element does; so do
// the members an object built from each element names in the short form
// (`.files[] | {path, exports}`, also collected). When all
// the member's value meets is `| length` (`.files | length`, then the end
// or another pipe), only its length is read; so is the document's by
// `length` or `. | length`. Any other form (`,`, `as`, `|=`, `//`, a leading
// `def`, `..`) may read the whole document.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corv::analyzer {

struct InputScope {
    // Empty for the document itself, of which only the length is read.
    std::string member;
    // The members of every element of `member` that the filter reads; empty
    // when it may read whole elements.
    std::vector<std::string> element_members;
    // Only the length of `member` (or of the document) is read.
    bool length_only = false;

    bool operator==(const InputScope&) const = default;
};

// The part the filter reads, or nothing when it may read the whole document.
std::optional<InputScope> input_scope(std::string_view filter);

// Where the filter's next token starts at or after `at`: blanks and
// `#` comments skipped.
std::size_t next_token_at(std::string_view filter, std::size_t at);

}  // namespace corv::analyzer
