// The `import`, `part` and `export` directives of a Dart file, read line by
// line: imports (a "part of" with a quoted URI included) and star re-exports,
// in file order with duplicates kept. URIs are recorded as written and never
// resolved; show, hide and prefix clauses are not read, and a URI that starts
// on a later line than its keyword is missed.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::lang::dart {

// The text between the first two occurrences of the quote character:
// the single quote when the text holds one anywhere, else the double quote.
// Untrimmed, possibly empty; nothing without two quotes.
std::optional<std::string_view> extract_dart_uri(std::string_view text);

struct DartDirectives {
    std::vector<snapshot::ImportEntry> imports;
    std::vector<snapshot::ReexportEntry> reexports;
};

DartDirectives collect_dart_directives(const std::vector<std::string_view>& lines);

}  // namespace corv::lang::dart
