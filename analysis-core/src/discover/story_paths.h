// Tells stories, test folders and fixtures apart from product code by path,
// for the duplicate-export rules that weigh development files lower.
#pragma once

#include <string_view>

namespace corv::analyzer::findings {

// True when the path contains "__tests__", "stories", ".stories.",
// "story.", "fixture" or "fixtures" (case-sensitive).
bool is_story_or_fixture_path(std::string_view path);

}  // namespace corv::analyzer::findings
