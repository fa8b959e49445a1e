// Base64 (RFC 4648): the standard alphabet with "=" padding, and the URL-safe
// alphabet without padding. Decoding is strict: a character outside the
// alphabet, misplaced or missing padding, an impossible length and unused
// trailing bits are refused with InvalidData and one of the texts
// "Invalid symbol <byte>, offset <index>.", "Invalid input length: <n>",
// "Invalid last symbol <byte>, offset <index>." or "Invalid padding".
#pragma once

#include <string>
#include <string_view>

#include "common/error/result.h"

namespace corv::hash {

std::string base64_encode(std::string_view bytes);
Result<std::string> base64_decode(std::string_view text);

std::string base64url_encode(std::string_view bytes);
Result<std::string> base64url_decode(std::string_view text);

}  // namespace corv::hash
