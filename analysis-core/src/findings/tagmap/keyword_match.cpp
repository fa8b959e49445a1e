/*
 * Builds the two match forms of a keyword and tests a text against them, the plain lower-cased
 * form first and the letters-and-digits form only when that fails.
 */
#include "findings/tagmap/keyword_match.h"

#include "common/text/unicode.h"

namespace corv::analyzer::findings {

namespace {

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string alnum_lowercase(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (is_ascii_alnum(c)) out += ascii_lower(c);
    }
    return out;
}

bool text_matches_keyword(std::string_view text, std::string_view keyword_lower, std::string_view keyword_alnum) {
    const std::string lowered = text::ascii_lower(text);
    if (lowered.find(keyword_lower) != std::string::npos) return true;
    // An empty form has to be refused: `find` succeeds on an empty string, so a keyword such as
    // "--" would match every text.
    return !keyword_alnum.empty() && alnum_lowercase(lowered).find(keyword_alnum) != std::string::npos;
}

Keyword make_keyword(std::string_view typed) {
    return Keyword{std::string(typed), text::ascii_lower(typed), alnum_lowercase(typed)};
}

}  // namespace corv::analyzer::findings
