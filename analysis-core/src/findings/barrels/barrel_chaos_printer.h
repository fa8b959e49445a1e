// The "BARREL CHAOS" text block of the twins command: at most 10 missing
// barrels, 5 distinct chains and 5 inconsistent imports, each list closed by
// how many more there are. Repository text is shown escaped for the
// terminal. Also its JSON value.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "findings/barrels/barrel_chaos.h"

namespace corv::analyzer::findings {

// Lines ending with a line feed.
std::string print_barrel_chaos(const BarrelChaos& chaos);

// The three lists as a generic value (members sorted); each alternative path
// is a [specifier, count] pair.
nlohmann::json barrel_chaos_to_json(const BarrelChaos& chaos);

}  // namespace corv::analyzer::findings
