/*
 * Turns a count sent as a number or as text into an unsigned 64-bit value, or into the message
 * that explains the refusal.
 */
#include "mcp-server/src/catalogue/string_or_num.h"

#include "common/text/unicode.h"

namespace corv::mcp {
namespace {

constexpr std::string_view no_variant = "data did not match any variant of untagged enum StringOrNum";

std::variant<std::uint64_t, std::string> parse_count_text(const std::string& sent) {
    std::string_view digits = text::trim(sent);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    // Quotes the text untrimmed. "++5" and "+ 5" end up here too, since one sign is removed and
    // the rest must be digits.
    const std::string invalid = "invalid number: " + sent;
    if (digits.empty()) return invalid;
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return invalid;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so nothing wraps: after 1844674407370955161 a 5 still fits, a
        // 6 is refused.
        if (value > (UINT64_MAX - digit) / 10) return invalid;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

std::variant<std::uint64_t, std::string> parse_string_or_num(const StringOrNumInput& value) {
    if (const auto* number = std::get_if<json::Number>(&value)) {
        if (number->kind == json::NumberKind::unsigned_integer) return number->unsigned_value;
        return std::string(no_variant);
    }
    if (const auto* sent = std::get_if<std::string>(&value)) return parse_count_text(*sent);
    return std::string(no_variant);
}

}  // namespace corv::mcp
