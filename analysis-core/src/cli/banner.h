// The startup banner before the default scan, on stderr and only when a
// person is watching a terminal that takes colours (stderr is a terminal,
// NO_COLOR is unset, TERM is set and not "dumb"): the product word with a
// marker on its own line. It is written at once, so the scan never waits for it.
#pragma once

#include <string>

namespace corv::cli {

void play_startup_banner();

// The bytes the banner writes.
std::string startup_banner_text();

}  // namespace corv::cli
