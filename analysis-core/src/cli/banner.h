// The startup animation before the default scan, on stderr and only when a
// person is watching (stderr is a terminal): the product word typed letter by
// letter, a pulse of dots, then the word with a marker on its own line.
#pragma once

#include <string>
#include <vector>

namespace corv::cli {

void play_startup_banner();

// The bytes the banner writes, in order, each followed by the pause (in
// milliseconds) that comes after it.
struct BannerStep {
    std::string text;
    int pause_ms = 0;
};
std::vector<BannerStep> startup_banner_steps();

}  // namespace corv::cli
