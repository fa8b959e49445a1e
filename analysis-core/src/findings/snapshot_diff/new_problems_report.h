// The new-problems report: text (a heading naming both ends, then new dead
// exports, new cycles and new missing handlers, and a count) or one JSON
// object with its keys sorted at every level.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/error/result.h"
#include "common/json/writer.h"
#include "findings/snapshot_diff/new_problems.h"

namespace corv::analyzer::findings {

// `to` absent is the current working tree.
std::string render_new_problems_text(const NewProblems& problems, std::string_view since,
                                     const std::optional<std::string>& to);

Result<std::string> render_new_problems_json(const NewProblems& problems, std::string_view since,
                                             const std::optional<std::string>& to, json::Style style);

}  // namespace corv::analyzer::findings
