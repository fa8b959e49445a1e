// The pattern a crowd is built around, compiled once: the case-insensitive
// regular expression "(?i)" + pattern, or, when that does not compile, the
// pattern as literal text found case-sensitively. Compiling is separate from
// building so that a command can tell the user about the literal fallback.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/regex/regex.h"

namespace corv::analyzer::findings {

struct CrowdPattern {
    std::string text;                               // the pattern as given
    std::variant<regex::Regex, std::string> match;  // the expression, or the literal text
    std::optional<std::string> compile_error;       // why the expression was refused
    // The pattern lowered, when it is ASCII letters only: then a match in an
    // ASCII text is that text, lowered, holding it.
    std::string ascii_word;
};

CrowdPattern compile_crowd_pattern(std::string_view pattern);

// Whether `text` holds a match of the pattern.
bool crowd_pattern_matches(const CrowdPattern& pattern, std::string_view text);

// The one-line warning about a pattern matched as literal text (with its line
// feed), or nothing when it compiled as an expression.
std::optional<std::string> literal_fallback_warning(const CrowdPattern& pattern);

}  // namespace corv::analyzer::findings
