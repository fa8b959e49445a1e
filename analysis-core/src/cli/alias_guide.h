// The migration guide of the deprecated `corvane` program: its about text,
// which the older flag set's help request prints. Only the text lives here.
#pragma once

#include <string_view>

namespace corv::cli {

// 23 lines, each ending in a line feed; the "->" and the descriptions stand
// in fixed columns.
extern const std::string_view kCorvaneMigrationGuide;

}  // namespace corv::cli
