// Repository text (file names, source lines) on its way to a terminal:
// control characters are shown in an escaped, visible form so that a file
// cannot move the cursor, change colours or rewrite the screen. JSON output
// does not need this; its writer escapes control characters itself.
#pragma once

#include <string>
#include <string_view>

namespace corv::output {

// Every C0 control character except the tab, and DEL, becomes "\xNN"
// (two lower-case hex digits); everything else is copied.
std::string visible_text(std::string_view text);

}  // namespace corv::output
