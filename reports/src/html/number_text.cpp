/*
 * Formats numbers as text, either with the shortest exact digits from std::to_chars or as a
 * rounded count.
 */
#include "reports/src/html/number_text.h"

#include <array>
#include <charconv>

#include <fmt/format.h>

namespace corv::reports::html {

std::string shortest_fixed(double value) {
    // Any finite double in fixed notation takes fewer than 330 characters, so the conversion
    // cannot run out of room.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

std::string abbreviated_count(std::uint64_t count) {
    if (count >= 1'000'000) return fmt::format("{:.1f}M", static_cast<double>(count) / 1'000'000.0);
    if (count >= 1'000) return fmt::format("{:.1f}K", static_cast<double>(count) / 1'000.0);
    return std::to_string(count);
}

}  // namespace corv::reports::html
