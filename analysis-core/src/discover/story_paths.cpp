#include "discover/story_paths.h"

#include <array>

namespace corv::analyzer::findings {

bool is_story_or_fixture_path(std::string_view path) {
    // "fixture" also covers "fixtures", and "stories" ".stories.".
    static constexpr std::array<std::string_view, 4> markers = {"__tests__", "stories", "story.", "fixture"};
    for (std::string_view marker : markers) {
        if (path.find(marker) != std::string_view::npos) return true;
    }
    return false;
}

}  // namespace corv::analyzer::findings
