#include "common/text/percent_encoding.h"

namespace corv::text {

namespace {

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

void append_percent_encoded(std::string& out, std::string_view text, Slash slash) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out.reserve(out.size() + text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (is_unreserved(byte) || (c == '/' && slash == Slash::kept)) {
            out.push_back(c);
        } else {
            const char escaped[] = {'%', digits[byte >> 4], digits[byte & 0x0F]};
            out.append(escaped, sizeof escaped);
        }
    }
}

std::string percent_encode(std::string_view text) {
    std::string encoded;
    append_percent_encoded(encoded, text, Slash::encoded);
    return encoded;
}

}  // namespace corv::text
