// Hexadecimal text of byte strings (digests, signatures, cache keys).
#pragma once

#include <string>
#include <string_view>

namespace corv::hash {

// Two lower-case hexadecimal digits per byte, most significant nibble first.
std::string encode_hex(std::string_view bytes);

}  // namespace corv::hash
