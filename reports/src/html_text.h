// Text placed into HTML: every character with a meaning in markup becomes
// its entity, so that repository text (roots, paths) is shown, never
// interpreted.
#pragma once

#include <string>
#include <string_view>

namespace corv::reports {

// `&`, `<`, `>`, `"` and `'` as entities; everything else unchanged.
std::string escape_html(std::string_view text);

}  // namespace corv::reports
