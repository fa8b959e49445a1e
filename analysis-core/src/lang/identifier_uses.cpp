/*
 * Gathers distinct identifiers in one regex pass: `a b a`, with `b` a language word, gives `a`;
 * the seen set holds views, while the result owns its strings.
 */
#include "lang/identifier_uses.h"

#include "common/regex/regex.h"

namespace corv::lang {

std::vector<std::string> identifier_uses(std::string_view text, const WordSet& language_words) {
    const regex::Regex& identifier = CORV_STATIC_REGEX("[A-Za-z_][A-Za-z0-9_]*");
    std::vector<std::string> uses;
    std::unordered_set<std::string_view> seen;
    for (const regex::Match& match : identifier.find_all(text)) {
        if (language_words.contains(match.text) || !seen.insert(match.text).second) continue;
        uses.emplace_back(match.text);
    }
    return uses;
}

}  // namespace corv::lang
