/*
 * Reduces a value to its variable or expression parts and puts a fixed mask in place of literal
 * text. The mask has the same length whatever it hides, so it gives away no size.
 */
#include "findings/env_truth/masked_reference.h"

namespace corv::analyzer::findings {

namespace {

constexpr std::string_view kMask = "***";

bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

// The length of a leading "$NAME" or "${NAME}", or 0.
std::size_t leading_variable_length(std::string_view value) {
    if (!value.starts_with('$') || value.size() < 2) return 0;
    const bool braced = value[1] == '{';
    std::size_t at = braced ? 2 : 1;
    if (at >= value.size() || !is_name_start(value[at])) return 0;
    while (at < value.size() && is_name_char(value[at])) ++at;
    if (!braced) return at;
    // A brace that never closes counts as no variable: `${HOST` gives 0, `${HOST}` gives 7.
    return at < value.size() && value[at] == '}' ? at + 1 : 0;
}

}  // namespace

std::string mask_outside_expressions(std::string_view value, std::string_view open, std::string_view close) {
    std::string masked;
    std::size_t at = 0;
    while (at < value.size()) {
        const std::size_t start = value.find(open, at);
        const std::size_t end =
            start == std::string_view::npos ? std::string_view::npos : value.find(close, start + open.size());
        // With no complete expression left, the whole rest is masked, including an opening marker
        // that never closes.
        if (end == std::string_view::npos) {
            masked += kMask;
            break;
        }
        // Adjacent expressions get no mask between them: `{{a}}{{b}}` stays as it is.
        if (start > at) masked += kMask;
        masked.append(value.substr(start, end + close.size() - start));
        at = end + close.size();
    }
    return masked;
}

// `${HOST}:5432` becomes `${HOST}***`, `abc` becomes `***`, and empty text stays empty.
std::string mask_after_leading_variable(std::string_view value) {
    const std::size_t length = leading_variable_length(value);
    std::string masked(value.substr(0, length));
    if (length < value.size()) masked += kMask;
    return masked;
}

}  // namespace corv::analyzer::findings
