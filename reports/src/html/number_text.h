// Numbers as the report's markup writes them.
#pragma once

#include <cstdint>
#include <string>

namespace corv::reports::html {

// Shortest digits that read back as the same double, in fixed notation and
// without a trailing ".0": 50 -> "50", 2π·50 -> "314.1592653589793",
// 0.0005 -> "0.0005" (never an exponent, which a style width rejects).
std::string shortest_fixed(double value);

// Line counts abbreviated: below 1000 as is, then one decimal with "K" or
// "M" (12345 -> "12.3K", 999999 -> "1000.0K", 1500000 -> "1.5M").
std::string abbreviated_count(std::uint64_t count);

}  // namespace corv::reports::html
