// The debug texts of a crowd member's match reason and of a crowd issue, as
// agents read them: the variant's name, then its fields inside " { " and
// " }" ("NameMatch { matched: \"auth\" }"), texts quoted with escapes, lists
// in brackets, 32-bit floats in their shortest form with a fraction. The
// fields come from the records' own descriptions.
#pragma once

#include <string>

#include "findings/crowds/crowd.h"

namespace corv::analyzer::findings {

std::string debug_text(const MatchReason& reason);
std::string debug_text(const CrowdIssue& issue);

}  // namespace corv::analyzer::findings
