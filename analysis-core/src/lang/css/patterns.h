// The style-sheet pattern, compiled once per process on first use and shared
// read-only by every scan thread.
#pragma once

#include "common/regex/regex.h"

namespace corv::lang::css {

// Group 1: the target of an `@import`, without quotes, parentheses or white
// space; multi-line flag, run over the whole text.
const regex::Regex& css_import();

}  // namespace corv::lang::css
