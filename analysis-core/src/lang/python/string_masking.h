// Comments and triple-quoted strings of Python source, a line at a time:
// the one reading that tells the analyser's line reader and the semantic
// pass alike where a string spanning lines begins and ends. Knows nothing
// of statements.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corv::lang::python {

// The byte position of `delimiter` (''' or """) in `line` outside string
// literals, or nothing.
std::optional<std::size_t> find_triple_quote(std::string_view line, std::string_view delimiter);

// The line up to a "#" outside string literals.
std::string_view without_comment(std::string_view line);

// Follows the lines of one file in order, remembering the triple-quoted
// string a line leaves open.
class TripleQuoteMasker {
public:
    // Appends `line` with its comment and one triple-quoted string removed
    // (nothing for a line inside a string), without a line end.
    void mask_line(std::string_view line, std::string& out);
    // Whether the lines so far leave a triple-quoted string open.
    bool inside_string() const { return !open_delimiter_.empty(); }

private:
    std::string_view open_delimiter_;  // of the string we are in, if any
};

// The file with comments and triple-quoted strings removed, one line (ended
// by "\n") per line of the file.
std::string mask_python_source(std::string_view text);

}  // namespace corv::lang::python
