// Matching a keyword loosely against names and paths, for keyword searches
// (the tag map, the MCP search): case-insensitive for ASCII letters, and,
// failing that, with everything but ASCII letters and digits dropped on both
// sides, so that "user-profile" finds "UserProfile".
#pragma once

#include <string>
#include <string_view>

namespace corv::analyzer::findings {

// The ASCII letters and digits of `text`, in order, letters lower-cased;
// every other character (every non-ASCII one too) dropped.
std::string alnum_lowercase(std::string_view text);

// Whether `text`, its ASCII letters lower-cased, contains `keyword_lower`;
// failing that, when `keyword_alnum` is not empty, whether its
// `alnum_lowercase` form contains `keyword_alnum`.
bool text_matches_keyword(std::string_view text, std::string_view keyword_lower, std::string_view keyword_alnum);

// A keyword with both of its match forms, computed once.
struct Keyword {
    std::string typed;
    std::string lower;  // ASCII letters lower-cased, the rest unchanged
    std::string alnum;  // alnum_lowercase(typed)
};

Keyword make_keyword(std::string_view typed);

inline bool matches(const Keyword& keyword, std::string_view text) {
    return text_matches_keyword(text, keyword.lower, keyword.alnum);
}

}  // namespace corv::analyzer::findings
