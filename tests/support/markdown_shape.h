// What a Markdown reader makes of a document, as far as the tests of the
// Markdown writers need it: the rows of a pipe table that do not have their
// header's number of cells, and raw HTML that would be rendered (a tag
// outside every code span and fenced block).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corv::testing {

// The table rows (lines starting with "|") whose cell count differs from the
// header row of their table.
std::vector<std::string> misshapen_table_rows(std::string_view markdown);

// The lines holding "<" and a letter outside code spans and fenced blocks.
std::vector<std::string> lines_with_raw_html(std::string_view markdown);

}  // namespace corv::testing
