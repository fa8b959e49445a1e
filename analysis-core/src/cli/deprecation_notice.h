// The notice the deprecated `corvane` program gives before anything else:
// the name is going away. Decides whether to give it and writes it; the
// entry calls it first when its configuration says so.
#pragma once

#include <span>
#include <string>

namespace corv::cli {

// Written to stderr when stderr is a terminal and no argument is exactly
// "--json", "-q" or "--quiet" (wherever it stands, even as another option's
// value). Colour is part of the notice, so NO_COLOR does not remove it.
void print_deprecation_notice_if_wanted(std::span<const std::string> arguments);

}  // namespace corv::cli
