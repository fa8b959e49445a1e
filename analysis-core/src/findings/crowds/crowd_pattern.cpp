#include "findings/crowds/crowd_pattern.h"

#include <algorithm>
#include <iterator>

namespace corv::analyzer::findings {

namespace {

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char ascii_lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

// Whether an ASCII text, lowered, holds `word`; nothing for any other text:
// a non-ASCII letter can fold to an ASCII one (the Kelvin sign to "k"),
// which the expression alone knows.
std::optional<bool> ascii_text_holds(std::string_view text, std::string_view word) {
    thread_local std::string lowered;
    lowered.resize(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (static_cast<unsigned char>(text[at]) >= 0x80) return std::nullopt;
        lowered[at] = ascii_lowered(text[at]);
    }
    return lowered.find(word) != std::string::npos;
}

}  // namespace

CrowdPattern compile_crowd_pattern(std::string_view pattern) {
    Result<regex::Regex> compiled = regex::Regex::compile("(?i)" + std::string(pattern));
    if (compiled) {
        CrowdPattern made{std::string(pattern), std::move(*compiled), std::nullopt, {}};
        if (!pattern.empty() && std::all_of(pattern.begin(), pattern.end(), ascii_letter)) {
            std::transform(pattern.begin(), pattern.end(), std::back_inserter(made.ascii_word), ascii_lowered);
        }
        return made;
    }
    // A substring test finds what the escaped expression would, without the
    // expression size limit an oversized pattern could exceed.
    return CrowdPattern{std::string(pattern), std::string(pattern), compiled.error().message, {}};
}

bool crowd_pattern_matches(const CrowdPattern& pattern, std::string_view text) {
    if (const auto* literal = std::get_if<std::string>(&pattern.match)) {
        return text.find(*literal) != std::string_view::npos;
    }
    if (!pattern.ascii_word.empty()) {
        if (const std::optional<bool> held = ascii_text_holds(text, pattern.ascii_word)) return *held;
    }
    return std::get<regex::Regex>(pattern.match).is_match(text);
}

std::optional<std::string> literal_fallback_warning(const CrowdPattern& pattern) {
    if (!pattern.compile_error) return std::nullopt;
    return "[corvane][warn] pattern '" + pattern.text + "' is not a valid regular expression (" +
           *pattern.compile_error + "); matching it as literal text\n";
}

}  // namespace corv::analyzer::findings
