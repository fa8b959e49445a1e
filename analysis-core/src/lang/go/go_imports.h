// The imports of a Go file, read line by line without a parser: single
// `import "x"` lines and the lines of `import ( ... )` blocks. Paths are kept
// as written (never resolved here), each once, in order of first appearance.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::lang::go {

// The text between the first double quote or backquote of `text` and the
// next occurrence of that same character, trimmed; nothing when a quote is
// missing or the trimmed text is empty. Aliases and "_" or "." in front of
// the quote are passed over.
std::optional<std::string_view> extract_go_import_path(std::string_view text);

// Every import of the file. A block opened on a line is read from the next
// line on (text after "import (" on its own line is not read), and stays open
// until a line starting with ")". Reading stops at the first top-level
// `func`, `type`, `var` or `const` line.
std::vector<snapshot::ImportEntry> collect_go_imports(const std::vector<std::string_view>& lines);

}  // namespace corv::lang::go
