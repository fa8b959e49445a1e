// The symbol-match collector: every place in a snapshot's records where a
// name matches a search pattern, as a definition, an import or a usage. It
// reads the records only (recorded match lines, exports, local symbols,
// imported names, symbol uses); it never opens a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/regex/regex.h"
#include "query/search/search_records.h"
#include "snapshot/file_analysis.h"

namespace corv::query::search {

// A search pattern as a case-insensitive RE2 expression, or, when it does
// not compile (a syntax error, a construct RE2 lacks such as look-around or
// back-references, or a program over the memory bound), as a plain substring
// compared in full Unicode lower case.
class NameMatcher {
public:
    explicit NameMatcher(std::string_view pattern);
    bool matches(std::string_view text) const;
    bool is_substring_fallback() const { return !regex_; }

private:
    std::optional<regex::Regex> regex_;
    std::string lowered_pattern_;
};

SymbolMatches collect_symbol_matches(std::string_view pattern, const std::vector<snapshot::FileAnalysis>& files);

}  // namespace corv::query::search
