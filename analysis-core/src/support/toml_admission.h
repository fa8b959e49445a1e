// The gate every TOML reader passes a file's text through before parsing:
// a text over the parser's safe bounds is refused with one warning naming
// the file, and the reader then treats it as unparsable.
#pragma once

#include <string_view>

namespace corv::fs_utils {

// True when `text` may be parsed; otherwise warns "{path}: not read: {reason}"
// (once per path in a run).
bool admit_toml_text(std::string_view text, std::string_view shown_path);

}  // namespace corv::fs_utils
