/*
 * Wraps a text in the code its tint selects and a reset, or copies it unchanged when colour is
 * off.
 */
#include "output/paint.h"

#include <array>

namespace corv::output {

namespace {

// In the order of Tint.
constexpr std::array<std::string_view, 8> kCodes = {"\x1b[1m",  "\x1b[2m",  "\x1b[31m", "\x1b[32m",
                                                    "\x1b[33m", "\x1b[34m", "\x1b[35m", "\x1b[36m"};

}  // namespace

std::string Painter::operator()(Tint tint, std::string_view text) const {
    if (!colored_) return std::string(text);
    std::string piece(kCodes[static_cast<std::size_t>(tint)]);
    // This reset ends all attributes, so a painted piece inside another also ends the outer tint.
    piece.append(text).append("\x1b[0m");
    return piece;
}

}  // namespace corv::output
