// Crowds as text for a reader (one block per crowd: score, a bar per member,
// the issues) and as a pretty JSON array for tools. Returns text; printing
// it is the caller's.
#pragma once

#include <string>
#include <vector>

#include "findings/crowds/crowd.h"

namespace corv::analyzer::findings {

// The JSON array, two-space indented, without a final line feed.
std::string crowd_to_json(const std::vector<Crowd>& crowds);

// "Found N potential crowds:" and the blocks, each after an empty line and
// followed by a line feed; "No crowds detected." for none.
std::string print_crowds(const std::vector<Crowd>& crowds);

// One crowd's block, without a final line feed.
std::string print_crowd(const Crowd& crowd);

}  // namespace corv::analyzer::findings
