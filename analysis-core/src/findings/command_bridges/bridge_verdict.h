// The verdict of a command bridge, from whether it has a handler and
// whether the frontend calls it.
#pragma once

#include <string_view>

#include "snapshot/bridges.h"

namespace corv::analyzer::findings {

enum class BridgeVerdict { Ok, Unused, Missing, Unknown };

BridgeVerdict bridge_verdict(const snapshot::CommandBridge& bridge);
// "OK", "UNUSED", "MISSING", "?".
std::string_view verdict_text(BridgeVerdict verdict);
// The same, with "UNKNOWN" for a bridge with neither handler nor calls.
std::string_view verdict_json(BridgeVerdict verdict);

}  // namespace corv::analyzer::findings
