// The focus view for people (text) and tools (JSON with byte-sorted
// members).
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "findings/focus/focus.h"

namespace corv::analyzer::findings {

std::string render_focus_text(const FocusResult& focus);

nlohmann::json focus_to_json(const FocusResult& focus);

}  // namespace corv::analyzer::findings
