// Reading the outside context tool's intents answer: a bare list of intents
// or an envelope with the tool's oracle status. Never fails: an unreadable
// answer is an empty list and a debug line.
#pragma once

#include <string_view>
#include <vector>

#include "findings/context/intent_record.h"

namespace corv::analyzer::findings {

std::vector<IntentRecord> parse_intent_envelope(std::string_view text);

}  // namespace corv::analyzer::findings
