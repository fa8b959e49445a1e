// The fixed help texts of `corv`: the main help, the full reference, the
// legacy flag reference and the about text of the older flag set. Each text
// ends with its own line end; the caller adds one more when printing.
#pragma once

#include <string>
#include <string_view>

namespace corv::cli {

inline constexpr std::string_view kVersion = "0.12.4";

std::string render_main_help();
std::string render_full_help();
std::string render_legacy_flag_help();
std::string render_about_text();

}  // namespace corv::cli
