/*
 * Folds the typed word to lower case in a copy, compares it whole with the accepted spellings, and
 * quotes the untouched text in the error.
 */
#include "cli/color_mode.h"

#include <algorithm>
#include <string>

#include "cli/parse/usage_error.h"

namespace corv::cli {

Result<ColorMode> parse_color_mode(std::string_view text) {
    std::string lowered(text);
    // ASCII only, so the locale plays no part: 'A' (65) becomes 65 - 65 + 97 = 97, 'a'; other
    // bytes stay.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    if (lowered == "auto") return ColorMode::Auto;
    if (lowered == "always" || lowered == "yes" || lowered == "true") return ColorMode::Always;
    if (lowered == "never" || lowered == "no" || lowered == "false") return ColorMode::Never;
    return usage_error("Invalid color mode '" + std::string(text) + "'. Use: auto, always, or never.");
}

}  // namespace corv::cli
