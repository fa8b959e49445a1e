/*
 * Turns the source text of JavaScript string and template literals into the values they stand for.
 * decode_escapes is the core: it scans the body once, copies plain bytes through, and sends
 * numeric escapes through the hex readers and append_utf8, so its output gains UTF-8 bytes.
 * string_literal_value strips the quotes and calls it. The template functions only split a literal
 * around its substitutions and return undecoded views into the source, which must outlive them; a
 * caller wanting cooked text passes a part to decode_escapes.
 */
#include "lang/js/literals.h"

#include <cstdint>

namespace corv::analyzer::js {
namespace {

// Encodes one code point in one to four bytes. Surrogates and values past U+10FFFF are swapped for
// U+FFFD first, so the branches below see only encodable values. For example 0xE9 gives the two
// bytes C3 A9.
void append_utf8(std::string& out, std::uint32_t code_point) {
    if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) code_point = 0xFFFD;
    if (code_point < 0x80) {
        out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads exactly `count` hex digits at `pos`; -1 when they are not there.
std::int64_t read_hex(std::string_view text, std::size_t pos, std::size_t count) {
    if (pos + count > text.size()) return -1;
    // The signed 64-bit result leaves -1 free as the failure value: even eight digits, FFFFFFFF,
    // stay positive.
    std::int64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int digit = hex_value(text[pos + i]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

// A \u escape at `pos` (pointing at 'u'): the code unit or code point and the
// length consumed after the backslash; {-1, 1} when malformed.
std::pair<std::int64_t, std::size_t> read_unicode_escape(std::string_view text, std::size_t pos) {
    if (pos + 1 < text.size() && text[pos + 1] == '{') {
        const auto close = text.find('}', pos + 2);
        // One to eight digits are accepted between the braces, which bounds what read_hex has to
        // hold.
        if (close == std::string_view::npos || close == pos + 2 || close - pos - 2 > 8) return {-1, 1};
        const std::int64_t value = read_hex(text, pos + 2, close - pos - 2);
        // The length counts from the 'u' through the closing brace: u{1F600} has five digits and
        // gives 8.
        return {value, close - pos + 1};
    }
    const std::int64_t value = read_hex(text, pos + 1, 4);
    return {value, value < 0 ? 1 : 5};
}

}  // namespace

std::string decode_escapes(std::string_view body) {
    std::string out;
    out.reserve(body.size());
    std::size_t i = 0;
    while (i < body.size()) {
        const char c = body[i];
        // A backslash that is the last byte has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 >= body.size()) {
            out.push_back(c);
            ++i;
            continue;
        }
        const char e = body[i + 1];
        std::size_t consumed = 2;
        switch (e) {
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case 'r': out.push_back('\r'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'v': out.push_back('\v'); break;
            case '\n': break;  // line continuation
            case '\r':
                // A carriage return and line feed pair is one line ending, so both bytes go with
                // the backslash.
                if (i + 2 < body.size() && body[i + 2] == '\n') consumed = 3;
                break;
            case 'x': {
                const std::int64_t value = read_hex(body, i + 2, 2);
                if (value < 0) {
                    out.push_back('x');
                } else {
                    append_utf8(out, static_cast<std::uint32_t>(value));
                    consumed = 4;
                }
                break;
            }
            case 'u': {
                auto [value, length] = read_unicode_escape(body, i + 1);
                consumed = 1 + length;
                if (value < 0) {
                    out.push_back('u');
                    break;
                }
                // A high surrogate followed by an escaped low one is one code point.
                if (value >= 0xD800 && value <= 0xDBFF && i + consumed + 1 < body.size() &&
                    body[i + consumed] == '\\' && body[i + consumed + 1] == 'u') {
                    auto [low, low_length] = read_unicode_escape(body, i + consumed + 1);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
                        consumed += 1 + low_length;
                    }
                }
                // The cap is itself out of range, so an oversized value still reaches append_utf8
                // as one to replace.
                append_utf8(out, static_cast<std::uint32_t>(std::min<std::int64_t>(value, 0x110000)));
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    // Legacy octal escape: up to three digits, value at most 0377.
                    std::uint32_t value = static_cast<std::uint32_t>(e - '0');
                    std::size_t j = i + 2;
                    // A first digit above 3 leaves room for one more digit only, which keeps the
                    // value within a byte: \101 is 65, while \400 is read as \40 followed by a
                    // plain 0.
                    const std::size_t max_digits = e <= '3' ? 3 : 2;
                    while (j < body.size() && j - i - 1 < max_digits && body[j] >= '0' && body[j] <= '7') {
                        value = value * 8 + static_cast<std::uint32_t>(body[j] - '0');
                        ++j;
                    }
                    append_utf8(out, value);
                    consumed = j - i;
                } else if (body.substr(i + 1, 3) == "\xE2\x80\xA8" || body.substr(i + 1, 3) == "\xE2\x80\xA9") {
                    consumed = 4;  // line continuation over U+2028 / U+2029
                } else {
                    out.push_back(e);  // \' \" \\ and identity escapes; a multi-byte character continues below
                }
                break;
        }
        i += consumed;
    }
    return out;
}

std::string string_literal_value(Node string_node, std::string_view source) {
    const std::string_view text = string_node.text(source);
    // Text too short to hold both delimiters has no body to cut out.
    if (text.size() < 2) return {};
    return decode_escapes(text.substr(1, text.size() - 2));
}

std::vector<Node> template_substitutions(Node template_node) {
    std::vector<Node> substitutions;
    for (const Node& child : template_node.named_children()) {
        if (child.kind() == NodeKind::template_substitution) substitutions.push_back(child);
    }
    return substitutions;
}

std::vector<std::string_view> template_raw_parts(Node template_node, std::string_view source) {
    std::vector<std::string_view> parts;
    const std::uint32_t start = template_node.start();
    const std::uint32_t end = template_node.end();
    // Also keeps the substr calls below within the source.
    if (end < start + 2 || end > source.size()) return parts;
    std::uint32_t part_start = start + 1;  // after the opening backquote
    for (const Node& substitution : template_substitutions(template_node)) {
        parts.push_back(source.substr(part_start, substitution.start() - part_start));
        part_start = substitution.end();
    }
    // An unterminated template has no closing backquote to drop, so its last part runs to the
    // node's end. The position test covers a substitution that ends exactly at the node's end: the
    // part is then empty instead of having a negative length.
    const std::uint32_t part_end = source[end - 1] == '`' && end - 1 >= part_start ? end - 1 : end;
    parts.push_back(source.substr(part_start, part_end - part_start));
    return parts;
}

}  // namespace corv::analyzer::js
