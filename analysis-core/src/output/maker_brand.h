// The maker's brand as generated documents credit it, in Unicode monospace
// letters.
#pragma once

#include <string_view>

namespace corv::output {

inline constexpr std::string_view kMakerBrand = "𝙻𝚘𝚘𝚖𝚠𝚛𝚘𝚞𝚐𝚑𝚝";

}  // namespace corv::output
