// Percent-encoding of paths for links and URI references: every byte but
// ASCII letters, digits and "-._~" becomes "%XX" (upper-case digits), and
// its strict decoding. "+" is an ordinary character both ways.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corv::text {

enum class Slash { encoded, kept };

// `text` encoded onto the end of `out`; with `Slash::kept`, "/" stays too.
void append_percent_encoded(std::string& out, std::string_view text, Slash slash);

// "/src/a b.ts" -> "%2Fsrc%2Fa%20b.ts".
std::string percent_encode(std::string_view text);

// Nothing when a "%" lacks two hexadecimal digits or the octets are not
// valid UTF-8.
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace corv::text
