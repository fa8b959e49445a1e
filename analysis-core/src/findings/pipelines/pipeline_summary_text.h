// The six-line text form of a pipeline summary. A member that is missing or
// not an unsigned integer counts as 0, so the text never fails.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace corv::analyzer::findings {

std::string pipeline_summary_text(const nlohmann::json& summary);

}  // namespace corv::analyzer::findings
