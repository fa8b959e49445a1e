#include "findings/crowds/crowd_pattern.h"

namespace corv::analyzer::findings {

CrowdPattern compile_crowd_pattern(std::string_view pattern) {
    Result<regex::Regex> compiled = regex::Regex::compile("(?i)" + std::string(pattern));
    if (compiled) return CrowdPattern{std::string(pattern), std::move(*compiled), std::nullopt};
    // A substring test finds what the escaped expression would, without the
    // expression size limit an oversized pattern could exceed.
    return CrowdPattern{std::string(pattern), std::string(pattern), compiled.error().message};
}

bool crowd_pattern_matches(const CrowdPattern& pattern, std::string_view text) {
    if (const auto* literal = std::get_if<std::string>(&pattern.match)) {
        return text.find(*literal) != std::string_view::npos;
    }
    return std::get<regex::Regex>(pattern.match).is_match(text);
}

std::optional<std::string> literal_fallback_warning(const CrowdPattern& pattern) {
    if (!pattern.compile_error) return std::nullopt;
    return "[corvane][warn] pattern '" + pattern.text + "' is not a valid regular expression (" +
           *pattern.compile_error + "); matching it as literal text\n";
}

}  // namespace corv::analyzer::findings
