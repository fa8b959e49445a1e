/*
 * Defines the shared `@import` regex that the CSS analyser runs.
 */
#include "lang/css/patterns.h"

namespace corv::lang::css {

const regex::Regex& css_import() { return CORV_STATIC_REGEX(R"re((?m)@import\s+(?:url\()?['"]?([^"'()\s]+)['"]?\)?)re"); }

}  // namespace corv::lang::css
