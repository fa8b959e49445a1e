/*
 * Converts each byte to two characters by table lookup.
 */
#include "common/hash/hex.h"

namespace corv::hash {

std::string encode_hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // Without the cast, a byte such as 0xAF could be negative and index before the table.
        auto byte = static_cast<unsigned char>(c);
        out += digits[byte >> 4];
        out += digits[byte & 0x0f];
    }
    return out;
}

}  // namespace corv::hash
